// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/traynotice.h"

#include "app/language.h"
#include "mainwindow/dialogs.h"
#include "mainwindow/preferences.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QSettings>
#include <QTranslator>

#include <cstdio>

namespace {

// Headless platforms draw nowhere: a modal box there would wait for ever.
bool hasVisibleScreen()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

} // namespace

void reportMissingTray()
{
    std::fputs("quorvel: no system tray is available on this desktop; "
               "Quorvel needs one and will not start.\n",
        stderr);
    std::fflush(stderr);
    if (hasVisibleScreen())
        showMissingTrayMessage();
}

void showMissingTrayMessage()
{
    // The program's own catalogue is not installed yet when the tray is missing.
    const auto store = openSettingsStore();
    const uint language = readLanguage(*store);
    const QStringList folders
        = translationFolders(QDir::currentPath(), QCoreApplication::applicationDirPath());
    QTranslator translator;
    loadTranslation(translator, language, folders);
    QCoreApplication::installTranslator(&translator);
    QTranslator qtTranslator; // the box's button
    if (loadQtTranslation(qtTranslator, language, folders))
        QCoreApplication::installTranslator(&qtTranslator);
    Dialogs::warning(nullptr, QCoreApplication::translate("TrayNotice", "Quorvel"),
        QCoreApplication::translate("TrayNotice",
            "Quorvel lives in the system tray, and this desktop has none, so it cannot start.\n\n"
            "On GNOME, install and turn on the extension \"AppIndicator and "
            "KStatusNotifierItem Support\" (on Debian, the package "
            "gnome-shell-extension-appindicator), then start Quorvel again."));
    QCoreApplication::removeTranslator(&qtTranslator);
    QCoreApplication::removeTranslator(&translator);
}
