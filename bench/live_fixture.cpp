// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

// The tests' stand-in for the official API as a process of its own, for bench/load-live.sh:
// makes a test authority and a token file in the given folder, answers users.get for the
// demo users' IDs (and a few screen names), prints one line "fixture API-BASE CA-FILE TOKEN-FILE"
// and serves until SIGINT or SIGTERM. GET /calls on it counts the users.get calls so far.
#include "apifixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonObject>

#include <csignal>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    sigset_t quit;
    sigemptyset(&quit);
    sigaddset(&quit, SIGINT);
    sigaddset(&quit, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &quit, nullptr);

    const QDir folder(QString::fromLocal8Bit(argv[1]));
    TestAuthority authority;
    const QByteArray token = "bench-token";
    QFile tokenFile(folder.filePath("token"));
    if (!TestAuthority::make(folder.path(), &authority) || !tokenFile.open(QIODevice::WriteOnly)
        || tokenFile.write(token) < 0
        || !tokenFile.setPermissions(QFile::ReadOwner | QFile::WriteOwner)) {
        std::fprintf(stderr, "cannot make the authority or the token file in %s\n", argv[1]);
        return 1;
    }
    tokenFile.close();
    ApiFixture api(authority, token);
    if (!api.start())
        return 1;
    QByteArray photo = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(3000, 'p');
    api.addPhoto("p", photo, "image/png");
    const qint64 ids[] = { 1, 7, 42, 101, 256, 314, 512, 1024, 4096, 12345, 1234567890123 };
    for (const qint64 id : ids) {
        QJsonObject user { { "id", id }, { "first_name", "Bench" },
            { "last_name", QString::number(id) }, { "online", int(id % 2) },
            { "photo_100", api.photoUrl("p") } };
        if (id == 7 || id == 42)
            user.insert("screen_name", id == 7 ? "bench.seven" : "bench_answer");
        api.addUser(user);
    }
    std::printf("fixture %s %s %s\n", qPrintable(api.apiBase()), qPrintable(authority.caFile),
        qPrintable(tokenFile.fileName()));
    std::fflush(stdout);
    int signal = 0;
    sigwait(&quit, &signal);
    return 0;
}
