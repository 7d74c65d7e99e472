// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

// The tests' stand-in for the official API as a process of its own, for bench/load-live.sh: it
// answers users.get for the demo users' IDs, the longest one cut to 10 digits (and a few
// screen names), and with BENCH_FIXTURE_USERS=N also for the N users of make_favourites'
// lists (IDs from 100000). GET /calls on it counts the users.get calls so far.
#include "apifixture.h"

#include <QCoreApplication>
#include <QJsonObject>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    return runFixtureProcess(argc, argv, [](ApiFixture &api) {
        const QByteArray photo = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(3000, 'p');
        api.addPhoto("p", photo, "image/png");
        const qint64 ids[] = { 1, 7, 42, 101, 256, 314, 512, 1024, 4096, 12345, 1234567890 };
        for (const qint64 id : ids) {
            QJsonObject user { { "id", id }, { "first_name", "Bench" },
                { "last_name", QString::number(id) }, { "online", int(id % 2) },
                { "photo_100", api.photoUrl("p") } };
            if (id == 7 || id == 42)
                user.insert("screen_name", id == 7 ? "bench.seven" : "bench_answer");
            api.addUser(user);
        }
        const int listed = qEnvironmentVariableIntValue("BENCH_FIXTURE_USERS");
        for (int i = 0; i < listed; ++i) {
            api.addUser(QJsonObject { { "id", 100000 + i }, { "first_name", "Listed" },
                { "last_name", QString::number(i) }, { "online", int(i % 3 == 0) },
                { "photo_100", api.photoUrl("p") } });
        }
    });
}
