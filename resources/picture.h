// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

// Loads a compiled-in picture for a screen of the given pixel density: from its "@2x" file
// when the density is above 1 and one exists, fitted to exactly density × the picture's size,
// so a label shows it pixel for pixel at the picture's own logical size. QIcon finds "@2x"
// files by itself; QPixmap does not.
QPixmap loadPicture(const QString &path, qreal devicePixelRatio);

// The same for the application's density (the highest of its screens).
QPixmap loadPicture(const QString &path);

// A compiled-in icon ("@2x" files included, as QIcon finds them), made once for each path:
// Qt decodes an icon's pictures when it is made, and the same icons serve several buttons,
// menus and windows.
QIcon loadIcon(const QString &path);

// Decodes compiled-in pictures ahead of their first use, on any thread (the start does it
// beside the application object, see WarmUp). The first loadPicture or loadIcon of each path
// then takes the decoded picture instead of reading the file; the "@2x" files are read as
// before where the density asks for them.
void preparePictures(const QStringList &paths);
