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
// the online states of a list of users. Serves one lookup at a time; a new one supersedes it.
// The list's states go on an engine of their own, so they never cut a lookup short.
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
    // The periodic check's request: a login the network refused is tried again only after a
    // wait (5 minutes, then twice as long each time, at most an hour), when the credentials
    // change, or when a lookup by hand tries it; until then the check fails at once, and a
    // retry that is refused again shows no box.
    void requestPeriodicStatus(
        const QString &id, bool useOwnLogin, const QString &email, const QString &password);
    // One batch at a time: a new one drops the one in flight.
    void requestMultiStatus(const QStringList &idlist);
    bool isMultiStatusPending() const { return currentMultiRequestId != 0; }
    // A lookup the user started (not the periodic check's) has not ended yet.
    bool isLookupInFlight() const;
    bool isLoginRefused() const { return loginRefused; }
    // The wait before the periodic check tries a refused login again.
    qint64 loginRetryDelay() const { return retryDelayMs; }
    // Milliseconds on a clock that never goes back; tests set their own.
    using Clock = std::function<qint64()>;
    void setClock(Clock clock) { now = std::move(clock); }

    static constexpr qint64 firstLoginRetryMs = 5 * 60 * 1000;
    static constexpr qint64 maxLoginRetryMs = 60 * 60 * 1000;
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
    void loginRefusedChanged(bool refused);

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
    void lookUp(const QString &id, bool statusOnly, bool useOwnLogin, const QString &email,
        const QString &password, bool periodicCheck);
    bool parseInfo();
    static QString percentEncode(const QString &text);
    void issue(Mode requestMode, const HttpRequest &request);
    void dispatchLogin(bool error);
    void dispatchName(bool error);
    void rejectLogin();
    void refuseLogin();
    void setLoginRefused(bool refused);
    void multiStatusFinished(int requestId, bool error);
    void showAuthorizationNotice();
    QByteArray replyBody() const;

    HttpEngine *engine = nullptr;
    HttpEngine *multiEngine = nullptr;
    int currentRequestId = 0;
    int currentMultiRequestId = 0;
    bool aborted = false;

public:
    bool online = false;

private:
    bool statusOnly = false;
    bool useOwnLogin = false;
    bool loggedIn = false;
    // The network refused these credentials; the periodic check waits before it tries again.
    bool loginRefused = false;
    qint64 refusedAt = 0;
    qint64 retryDelayMs = 0;
    // The request in flight is the periodic check's, not one the user started.
    bool periodic = false;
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
    Clock now;
};
