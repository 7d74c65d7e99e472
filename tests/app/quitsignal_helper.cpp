// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

// One process of tst_quitsignals: the main window wired to the quit signals as main()
// wires it. Arguments: LIST-FOLDER [ID]. Adds the user ID to the favourites, or without one
// holds the working list from being read until the exit waits for it; says "ready", and runs
// until something ends it.
#include "app/quitsignals.h"
#include "favourites/listloader.h"
#include "mainwindow/quorvel.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const bool add = argc > 2;
    ListLoader::holdUntilWaitedFor(!add);
    quorvel::setWorkingListFolder(QString::fromLocal8Bit(argv[1]));
    // Nothing listens there: the lookup the add starts fails at once.
    ServiceHosts hosts = ServiceHosts::fromBuild();
    hosts.info = ServiceHost::parse(QStringLiteral("127.0.0.1:9"));
    hosts.social = hosts.info;
    quorvel window(hosts);
    window.show();
    QObject::connect(&app, &QApplication::lastWindowClosed, &app, &QApplication::quit);
    QuitSignals quitSignals;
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
