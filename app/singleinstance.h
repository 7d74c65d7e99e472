// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

class QLocalSocket;

// Keeps Quorvel to one running copy per user. The first start holds a lock file and listens
// on a local socket; a later start finds the lock taken, asks the running copy to show its
// windows and then steps aside. A lock left by a crashed run is taken over.
class SingleInstance final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SingleInstance)

public:
    enum class Role {
        // This process is the one copy (also when the folder allows no lock at all).
        Primary,
        // Another copy runs and has been asked to show itself.
        Secondary,
        // Another live copy holds the lock but did not answer in time.
        Unanswered,
    };

    // The lock file and, except on Windows, the socket live in the given per-user folder.
    SingleInstance(const QString &folder, const QString &key, QObject *parent = nullptr);

    // The user's runtime folder, or the temporary folder where there is none.
    static QString defaultFolder();

    // How long a later start waits for the running copy's answer, in milliseconds.
    void setAnswerTimeout(int milliseconds) { answerTimeout = milliseconds; }

    Role start();
    QString serverName() const { return name; }

signals:
    // A later start asked this copy to show its windows.
    void showRequested();

private:
    bool takeLock();
    void listen();
    bool askRunningToShow() const;
    void acceptClients();
    void readRequest(QLocalSocket *client);

    QLockFile lock;
    QString name;
    QLocalServer server;
    int answerTimeout = 3000;
};
