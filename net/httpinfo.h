// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "net/avatar.h"
#include "net/httpmessage.h"
#include "net/servicehost.h"

#include <QHash>
#include <QObject>
#include <QStringList>

#include <functional>

class HttpEngine;

// The program's one HTTP client: name, online state and avatar of one user at a time, from the
// maker's info server or from the social network's own pages read with the user's login, and
// the online states of a list of users. Serves one request at a time; a new one supersedes it.
class HttpInfo final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HttpInfo)

public:
    enum Mode { ModeIdle, ModeLogin, ModeName, ModeAvatar, ModeMultiStatus };

    // Shows the authorization error; the GUI installs a message box, tests answer at once.
    using AuthorizationNotice = std::function<void(const QString &title, const QString &text)>;
    static void setAuthorizationNotice(AuthorizationNotice notice);

    explicit HttpInfo(
        QObject *parent = nullptr, const ServiceHosts &hosts = ServiceHosts::fromBuild());

    void requestInfo(const QString &id, bool statusOnly, bool useOwnLogin, const QString &email,
        const QString &password);
    // The periodic check's request: a login the network refused is not tried again until the
    // credentials change or a lookup by hand tries it; the check then fails at once.
    void requestPeriodicStatus(
        const QString &id, bool useOwnLogin, const QString &email, const QString &password);
    void requestMultiStatus(const QStringList &idlist);
    void addUser(const QString &id, const QString &name, const Avatar &avatar);
    // The same for a whole list. Into caches never filled (a list loaded at start) the tables
    // are shared rather than copied entry by entry.
    void addUsers(
        const QHash<QString, QString> &userNames, const QHash<QString, Avatar> &userAvatars);
    void abortRequest();
    // Milliseconds without a received byte after which a request counts as failed.
    void setTransferTimeout(int milliseconds);

signals:
    void nameReceived(const QString &id);
    void avatarReceived(const QString &id);
    void nameFailed(const QString &id);
    void avatarFailed(const QString &id);
    void multiStatusFailed();
    void multiStatusReceived();

private slots:
    void httpRequestFinished(int requestId, bool error);
    void readResponseHeader(int requestId, const HttpResponseHeader &responseHeader);
    void requestLogin();
    void requestAvatar();
    void requestName();
    void saveAvatar();
    void parseMultiStatus();
    void removeUser(const QString &id);
    void addCookies(const QStringList &setCookieValues);

private:
    bool parseInfo();
    static QString percentEncode(const QString &text);
    void issue(Mode requestMode, const HttpRequest &request);
    void dispatchLogin(bool error);
    void dispatchName(bool error);
    void rejectLogin();
    void showAuthorizationNotice();
    QByteArray replyBody() const;

    HttpEngine *engine = nullptr;
    int currentRequestId = 0;
    bool aborted = false;

public:
    bool online = false;

private:
    bool statusOnly = false;
    bool useOwnLogin = false;
    bool loggedIn = false;
    // The network refused these credentials; only a lookup by hand tries them again.
    bool loginRefused = false;
    // A lookup logs in again silently once when its session is no longer accepted.
    bool silentLoginTried = false;
    QString id;
    QString avatarUrl;
    QString email;
    QString password;
    int mode = ModeIdle;
    QStringList cookies;

public:
    // Looked up by ID only; a whole favourites list goes in at start-up.
    QHash<QString, QString> names;
    QHash<QString, Avatar> avatars;
    QStringList statusList;

private:
    ServiceHosts hosts;
};
