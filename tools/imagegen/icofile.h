// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QList>

class QImage;

// A Windows .ico file with one 32-bit entry per image: PNG-compressed at 256 pixels (as
// Windows Vista and later expect there), an uncompressed bitmap with its mask below that,
// which every version of Windows reads. Images must be square, 1 to 256 pixels.
QByteArray icoFile(const QList<QImage> &images);
