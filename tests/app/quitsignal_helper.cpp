// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

// One process of tst_quitsignals: the main window wired to the quit signals as main()
// wires it. Arguments: LIST-FOLDER [ID | early]. Adds the user ID to the favourites, or without
// one holds the working list from being read until the exit waits for it; says "ready", and
// runs until something ends it. With "early" it sends itself SIGTERM before the application
// object exists, as a logout during the start would.
#include "app/quitsignals.h"
#include "favourites/listloader.h"
#include "mainwindow/quorvel.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <csignal>
#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    QuitSignals::catchEarly();
    const bool early = argc > 2 && std::strcmp(argv[2], "early") == 0;
#ifdef Q_OS_UNIX
    if (early)
        std::raise(SIGTERM);
#endif
    QApplication app(argc, argv);
    QuitSignals quitSignals;
    if (argc < 2)
        return 2;
    const bool add = argc > 2 && !early;
    ListLoader::holdUntilWaitedFor(!add);
    quorvel::setWorkingListFolder(QString::fromLocal8Bit(argv[1]));
    // Nothing listens there: the lookup the add starts fails at once.
    ServiceHosts hosts = ServiceHosts::fromBuild();
    hosts.info = ServiceHost::parse(QStringLiteral("127.0.0.1:9"));
    hosts.social = hosts.info;
    quorvel window(hosts);
    window.show();
    QObject::connect(&app, &QApplication::lastWindowClosed, &app, &QApplication::quit);
    QObject::connect(&quitSignals, &QuitSignals::received, &window, &quorvel::quitProgram);

    if (add) {
        window.findChild<QLineEdit *>(QStringLiteral("leID"))
            ->setText(QString::fromLocal8Bit(argv[2]));
        window.findChild<QPushButton *>(QStringLiteral("bFavPlus"))->click();
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
