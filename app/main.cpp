// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/language.h"
#include "app/platformchoice.h"
#include "app/quitsignals.h"
#include "app/singleinstance.h"
#include "app/traynotice.h"
#include "app/warmup.h"
#include "mainwindow/preferences.h"
#include "mainwindow/quorvel.h"
#include "net/authorizationmessage.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QSettings>
#include <QSystemTrayIcon>
#include <QTranslator>

#include <cstdio>

int main(int argc, char *argv[])
{
    // First of all: a logout or a kill that comes while the program starts must still end it
    // the orderly way, list saved.
    QuitSignals::catchEarly();
    ApplicationArguments arguments(argc, argv);
    QApplication app(arguments.count(), arguments.values());
    WarmUp warmUp;
    QuitSignals quitSignals;
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        warmUp.finish();
        // Quorvel lives in the tray; say so rather than vanish like a crash.
        QObject::connect(&quitSignals, &QuitSignals::received, &app, [] { QApplication::exit(1); });
        reportMissingTray();
        return 1;
    }

    // A second copy would overwrite the first one's favourites and settings at exit.
    SingleInstance instance(SingleInstance::defaultFolder(), QStringLiteral("quorvel"));
    switch (instance.start()) {
    case SingleInstance::Role::Primary:
        break;
    case SingleInstance::Role::Secondary:
        return 0;
    case SingleInstance::Role::Unanswered:
        std::fputs("quorvel: another Quorvel is running but does not answer; "
                   "not starting a second copy.\n",
            stderr);
        return 1;
    }
    // A long list is read while the rest is made and the window shows.
    quorvel::startReadingWorkingList();

    const auto store = openSettingsStore();
    writeInstallerLanguage(*store, QLocale::system());
    const uint language = readLanguage(*store);
    const QStringList folders
        = translationFolders(QDir::currentPath(), QCoreApplication::applicationDirPath());
    QTranslator translator;
    loadTranslation(translator, language, folders);
    app.installTranslator(&translator);
    QTranslator qtTranslator;
    if (loadQtTranslation(qtTranslator, language, folders))
        app.installTranslator(&qtTranslator);

    installAuthorizationMessage();
    warmUp.finish();
    quorvel window;
    window.show();
    QObject::connect(&instance, &SingleInstance::showRequested, &window, &quorvel::showWins);
    QObject::connect(&app, &QApplication::lastWindowClosed, &app, &QApplication::quit);
    QObject::connect(&quitSignals, &QuitSignals::received, &window, &quorvel::quitProgram);
    return app.exec();
}
