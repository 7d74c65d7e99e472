// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/singleinstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

namespace {

const QByteArray showRequest("show\n");
const QByteArray showAnswer("shown\n");
constexpr qint64 requestLimit = 64;

QString serverNameFor(const QString &folder, const QString &key)
{
#ifdef Q_OS_WIN
    // Pipe names are machine-wide; the per-user folder in the name makes them per user.
    const QByteArray user = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha1);
    return key + QLatin1Char('-') + QString::fromLatin1(user.toHex().left(16));
#else
    return QDir(folder).filePath(key + QStringLiteral(".socket"));
#endif
}

} // namespace

SingleInstance::SingleInstance(const QString &folder, const QString &key, QObject *parent)
    : QObject(parent)
    , lock(QDir(folder).filePath(key + QStringLiteral(".lock")))
    , name(serverNameFor(folder, key))
{
    // Only a dead owner makes the lock stale, never its age: Quorvel runs for days.
    lock.setStaleLockTime(0);
    connect(&server, &QLocalServer::newConnection, this, &SingleInstance::acceptClients);
}

QString SingleInstance::defaultFolder()
{
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    // The temporary folder is the user's own there, while the runtime location is one the
    // user sees (the home folder, Application Support).
    return QDir::tempPath();
#else
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
#endif
}

SingleInstance::Role SingleInstance::start()
{
    if (takeLock()) {
        listen();
        return Role::Primary;
    }
    if (askRunningToShow())
        return Role::Secondary;
    // Nobody answered. The file may be a leftover that does not look stale (unreadable, or
    // written under another host name); removing it fails while a live owner holds it.
    if (lock.removeStaleLockFile() && takeLock()) {
        listen();
        return Role::Primary;
    }
    return Role::Unanswered;
}

bool SingleInstance::takeLock()
{
    // A folder that takes no lock file must not keep Quorvel from starting at all.
    return lock.tryLock(0) || lock.error() != QLockFile::LockFailedError;
}

void SingleInstance::listen()
{
    // With the lock held, a socket file still there is a dead run's.
    QLocalServer::removeServer(name);
    server.setSocketOptions(QLocalServer::UserAccessOption);
    server.listen(name);
}

bool SingleInstance::askRunningToShow() const
{
    const QDeadlineTimer deadline(answerTimeout);
    QLocalSocket socket;
    // The running copy takes the lock a moment before it listens: keep trying until the deadline.
    for (;;) {
        socket.connectToServer(name);
        if (socket.waitForConnected(int(deadline.remainingTime())))
            break;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    socket.write(showRequest);
    socket.waitForBytesWritten(int(deadline.remainingTime()));
    QByteArray answer;
    while (!answer.contains('\n') && answer.size() < requestLimit
        && socket.waitForReadyRead(int(deadline.remainingTime())))
        answer += socket.readAll();
    return answer == showAnswer;
}

void SingleInstance::acceptClients()
{
    while (QLocalSocket *client = server.nextPendingConnection()) {
        connect(client, &QLocalSocket::readyRead, this, [this, client] { readRequest(client); });
        connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        // A client that never finishes its request is dropped rather than kept.
        QTimer::singleShot(answerTimeout, client, &QLocalSocket::abort);
    }
}

void SingleInstance::readRequest(QLocalSocket *client)
{
    if (!client->canReadLine()) {
        if (client->bytesAvailable() > requestLimit)
            client->abort();
        return;
    }
    const bool show = client->readLine(requestLimit + 1) == showRequest;
    if (show) {
        client->write(showAnswer);
        client->flush();
    }
    client->disconnectFromServer();
    if (show)
        emit showRequested();
}
