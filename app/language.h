// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

class QLocale;
class QSettings;
class QTranslator;

// The interface language: the stored "language", else Russian when the installer
// left "1049" (or nothing) and English otherwise. 0 English, 1 Russian.
uint readLanguage(QSettings &store);

// Only the Windows installer writes "Installer Language". On a store with neither that key nor
// "language", this writes what the installer would have chosen for the locale: "1049" for
// Russian, "1033" for anything else.
void writeInstallerLanguage(QSettings &store, const QLocale &locale);

// "quorvel_en.qm", "quorvel_ru.qm", or empty for a language we have no file for.
QString translationFileName(uint language);

// Where the catalogues are looked for, in this order: the working directory, the program's
// folder (a build tree, or a program started from a desktop menu), then the installed
// translations folder relative to the program.
QStringList translationFolders(const QString &workingDir, const QString &programDir);

// True for a program in an installed tree (a package, or what "cmake --install" made): its
// catalogues are in the installed translations folder, apart from the program's own folder.
bool isInstalledProgram(const QString &programDir);

// Loads the language's file from the first folder that has it; false when none does.
bool loadTranslation(QTranslator &translator, uint language, const QStringList &folders);

// Qt's own texts (the buttons of message boxes, the file dialogs) in the language: beside the
// program first, as a Windows or macOS bundle ships them, then where Qt keeps them.
bool loadQtTranslation(QTranslator &translator, uint language, const QStringList &folders);
