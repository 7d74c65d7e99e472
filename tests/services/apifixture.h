// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace httplib {
class SSLServer;
}

// Certificate authorities made with the openssl tool for one test run: one that signed the
// fixture's certificate for 127.0.0.1, and an unrelated one.
struct TestAuthority {
    QString caFile;
    QString wrongCaFile;
    QString certFile;
    QString keyFile;

    static bool make(const QString &folder, TestAuthority *out);
};

// A stand-in for the network's official API over TLS on loopback: users.get answers from a
// small table in the API's JSON shapes, by ID or by a user's "screen_name", photos from
// another, and every call is counted.
class ApiFixture final {
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json; charset=utf-8";
    };

    // Calls that do not carry this token are answered with error 5, as the API does.
    ApiFixture(const TestAuthority &authority, const QByteArray &token);
    ~ApiFixture();
    Q_DISABLE_COPY_MOVE(ApiFixture)

    bool start();
    QString apiBase() const;
    QString photoUrl(const QString &name) const;

    void addUser(const QJsonObject &user);
    void addPhoto(const QString &name, const QByteArray &bytes, const QByteArray &contentType);
    // The next users.get calls get these answers, in order, before the table is used again.
    void scriptAnswers(const QList<Answer> &answers);
    // The API's error answer, with its message and request_params; error 14 carries the
    // captcha's sid and picture address.
    static Answer apiError(int code);
    // A call holding a greater ID is refused as a whole with error 113.
    static constexpr qulonglong largestUserId = 4294967295ULL;

    // While held, users.get calls are counted, then wait for release().
    void hold();
    void release();

    int usersGetCalls() const;
    int photoFetches() const;
    // The IDs and screen names of each users.get call, in order.
    QList<QStringList> calledIds() const;
    // Every request target and body the fixture received.
    QList<QByteArray> targets() const;
    QList<QByteArray> bodies() const;

private:
    Answer usersGet(const QStringList &ids, bool withScreenName) const;

    const QByteArray m_token;
    std::unique_ptr<httplib::SSLServer> m_server;
    std::thread m_thread;
    int m_port = 0;

    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_held = false;
    QHash<QString, QJsonObject> m_users;
    QHash<QString, Answer> m_photos;
    QList<Answer> m_script;
    QList<QStringList> m_calledIds;
    QList<QByteArray> m_targets;
    QList<QByteArray> m_bodies;
    int m_photoFetches = 0;
};

// The fixture as a process of its own, for load runs and end-to-end tests: makes a test
// authority and a token file in the folder given as the one argument, lets fill() add users
// and photos, prints one line "fixture API-BASE CA-FILE TOKEN-FILE" and serves until SIGINT or
// SIGTERM. Returns the process's exit status.
int runFixtureProcess(int argc, char *argv[], const std::function<void(ApiFixture &)> &fill);
