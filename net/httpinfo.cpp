// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/httpinfo.h"

#include "net/cookies.h"
#include "net/httpengine.h"
#include "net/replyparser.h"
#include "net/requestbuilder.h"

#include <QElapsedTimer>

namespace {

qint64 monotonicNow()
{
    QElapsedTimer timer;
    timer.start();
    return timer.msecsSinceReference();
}

HttpInfo::AuthorizationNotice &authorizationNotice()
{
    static HttpInfo::AuthorizationNotice notice;
    return notice;
}

} // namespace

void HttpInfo::setAuthorizationNotice(AuthorizationNotice notice)
{
    authorizationNotice() = std::move(notice);
}

HttpInfo::HttpInfo(QObject *parent, const ServiceHosts &hosts)
    : QObject(parent)
    , engine(new HttpEngine(this))
    , multiEngine(new HttpEngine(this))
    , hosts(hosts)
    , now(monotonicNow)
{
    connect(engine, &HttpEngine::requestFinished, this, &HttpInfo::httpRequestFinished);
    connect(engine, &HttpEngine::responseHeaderReceived, this, &HttpInfo::readResponseHeader);
    connect(multiEngine, &HttpEngine::requestFinished, this, &HttpInfo::multiStatusFinished);
}

void HttpInfo::requestInfo(const QString &id, bool statusOnly, bool useOwnLogin,
    const QString &email, const QString &password)
{
    lookUp(id, statusOnly, useOwnLogin, email, password, false);
}

void HttpInfo::lookUp(const QString &id, bool statusOnly, bool useOwnLogin, const QString &email,
    const QString &password, bool periodicCheck)
{
    if (id.isEmpty())
        return;
    abortRequest();
    periodic = periodicCheck;
    this->id = id;
    this->statusOnly = statusOnly;
    this->useOwnLogin = useOwnLogin;
    online = false;
    if (email != this->email || password != this->password) {
        this->email = email;
        this->password = password;
        loggedIn = false;
        setLoginRefused(false);
    }
    silentLoginTried = false;
    if (!statusOnly)
        removeUser(id);
    if (!useOwnLogin || loggedIn)
        requestName();
    else
        requestLogin();
}

void HttpInfo::requestPeriodicStatus(
    const QString &id, bool useOwnLogin, const QString &email, const QString &password)
{
    if (id.isEmpty())
        return;
    if (useOwnLogin && loginRefused && email == this->email && password == this->password
        && now() - refusedAt < retryDelayMs) {
        emit nameFailed(id);
        return;
    }
    lookUp(id, true, useOwnLogin, email, password, true);
}

void HttpInfo::requestMultiStatus(const QStringList &idlist)
{
    if (idlist.isEmpty())
        return;
    // Cleared first: the engine reports the dropped batch from within abort().
    currentMultiRequestId = 0;
    multiEngine->abort();
    currentMultiRequestId = multiEngine->request(RequestBuilder::multiStatus(hosts, idlist));
}

bool HttpInfo::isLookupInFlight() const
{
    return !periodic && engine->hasPendingRequests();
}

void HttpInfo::multiStatusFinished(int requestId, bool error)
{
    if (requestId != currentMultiRequestId)
        return;
    currentMultiRequestId = 0;
    if (error) {
        emit multiStatusFailed();
        return;
    }
    statusList
        = ReplyParser::parseMultiStatusReply(ReplyParser::replyText(multiEngine->body(requestId)));
    emit multiStatusReceived();
}

void HttpInfo::addUser(const QString &id, const QString &name, const Avatar &avatar)
{
    names.insert(id, name);
    avatars.insert(id, avatar);
}

void HttpInfo::addUsers(
    const QHash<QString, QString> &userNames, const QHash<QString, Avatar> &userAvatars)
{
    // Into a cache that was never filled, QHash shares the table instead of copying it.
    names.insert(userNames);
    avatars.insert(userAvatars);
}

void HttpInfo::abortRequest()
{
    // Set first: the engine reports the aborted request from within abort().
    aborted = true;
    engine->abort();
}

void HttpInfo::setTransferTimeout(int milliseconds)
{
    engine->setTransferTimeout(milliseconds);
}

void HttpInfo::httpRequestFinished(int requestId, bool error)
{
    if (aborted || requestId != currentRequestId)
        return;
    switch (mode) {
    case ModeLogin:
        dispatchLogin(error);
        break;
    case ModeName:
        dispatchName(error);
        break;
    case ModeAvatar:
        if (error) {
            emit avatarFailed(id);
        } else {
            saveAvatar();
            emit avatarReceived(id);
        }
        mode = ModeIdle;
        break;
    case ModeMultiStatus:
        if (error) {
            emit multiStatusFailed();
        } else {
            parseMultiStatus();
            emit multiStatusReceived();
        }
        mode = ModeIdle;
        break;
    default:
        break;
    }
}

void HttpInfo::dispatchLogin(bool error)
{
    if (!error && loggedIn) {
        requestName();
        return;
    }
    emit nameFailed(id);
    mode = ModeIdle;
}

void HttpInfo::dispatchName(bool error)
{
    if (error) {
        emit nameFailed(id);
        mode = ModeIdle;
        return;
    }
    // A page that is neither a name nor an error (a notice, a captcha) says nothing about the
    // user: no name, no failure; the next lookup asks again.
    if (!parseInfo())
        return;
    emit nameReceived(id);
    if (!statusOnly)
        requestAvatar();
}

void HttpInfo::readResponseHeader(int requestId, const HttpResponseHeader &responseHeader)
{
    // A request left running by requestMultiStatus must not act on the current one.
    if (aborted || requestId != currentRequestId)
        return;
    if (!responseHeader.valid) {
        abortRequest();
        return;
    }
    if (!useOwnLogin)
        return;
    if (Cookies::redirectsToLogin(responseHeader.value(u"location"))) {
        loggedIn = false;
        // The session ran out (or the services restarted): log in afresh before saying so.
        if ((mode == ModeName || mode == ModeAvatar) && !silentLoginTried) {
            silentLoginTried = true;
            abortRequest();
            requestLogin();
            return;
        }
    } else {
        loggedIn = true;
        if (mode == ModeLogin) {
            if (responseHeader.statusCode == 302) {
                setLoginRefused(false);
                addCookies(responseHeader.allValues(u"set-cookie"));
                return;
            }
            loggedIn = false;
        }
    }
    if (!loggedIn)
        rejectLogin();
}

void HttpInfo::rejectLogin()
{
    refuseLogin();
    abortRequest();
}

void HttpInfo::refuseLogin()
{
    // A retry of the periodic check that is refused again has been told about already.
    const bool told = loginRefused && periodic;
    retryDelayMs = loginRefused ? std::min(retryDelayMs * 2, maxLoginRetryMs) : firstLoginRetryMs;
    refusedAt = now();
    setLoginRefused(true);
    if (!told)
        showAuthorizationNotice();
}

void HttpInfo::setLoginRefused(bool refused)
{
    if (refused == loginRefused)
        return;
    loginRefused = refused;
    if (!refused)
        retryDelayMs = 0;
    emit loginRefusedChanged(refused);
}

void HttpInfo::showAuthorizationNotice()
{
    if (const AuthorizationNotice &notice = authorizationNotice()) {
        notice(tr("Authorization error"),
            tr("The user with the given email/password was not found on server.\n"
               "Please, check your login parameters."));
    }
}

void HttpInfo::requestLogin()
{
    // The password goes in the address: over plain HTTP it may only stay on this machine.
    if (!hosts.social.isLoopback()) {
        qWarning("quorvel: the login is not sent: %s is not on this machine, and plain HTTP "
                 "would carry the password in clear text",
            qPrintable(hosts.social.authority));
        mode = ModeIdle;
        refuseLogin();
        emit nameFailed(id);
        return;
    }
    issue(ModeLogin, RequestBuilder::login(hosts, percentEncode(email), percentEncode(password)));
}

void HttpInfo::requestAvatar()
{
    if (avatarUrl.isEmpty())
        return;
    issue(ModeAvatar,
        useOwnLogin ? RequestBuilder::ownLoginAvatar(hosts, avatarUrl, cookies)
                    : RequestBuilder::infoAvatar(hosts, id, avatarUrl));
}

void HttpInfo::requestName()
{
    issue(ModeName,
        useOwnLogin ? RequestBuilder::ownLoginName(hosts, id, cookies)
                    : RequestBuilder::infoName(hosts, id));
}

void HttpInfo::issue(Mode requestMode, const HttpRequest &request)
{
    aborted = false;
    mode = requestMode;
    currentRequestId = engine->request(request);
}

bool HttpInfo::parseInfo()
{
    avatarUrl.clear();
    const QString text = ReplyParser::replyText(replyBody());
    const NameReply reply = useOwnLogin ? ReplyParser::parseSearchPage(text)
                                        : ReplyParser::parseInfoServerReply(text);
    if (!reply.recognised)
        return false;
    if (reply.name && !statusOnly)
        names.insert(id, *reply.name);
    if (reply.online)
        online = true;
    avatarUrl = reply.avatarUrl;
    return true;
}

void HttpInfo::saveAvatar()
{
    // Keeping the bytes spares a PNG from being encoded again when it is saved.
    const Avatar picture = Avatar::fromEncoded(replyBody());
    if (!picture.isNull())
        avatars.insert(id, picture);
}

void HttpInfo::parseMultiStatus()
{
    statusList = ReplyParser::parseMultiStatusReply(ReplyParser::replyText(replyBody()));
}

QByteArray HttpInfo::replyBody() const
{
    return engine->body(currentRequestId);
}

void HttpInfo::removeUser(const QString &id)
{
    names.remove(id);
    avatars.remove(id);
}

void HttpInfo::addCookies(const QStringList &setCookieValues)
{
    cookies = Cookies::fromSetCookie(setCookieValues);
}

QString HttpInfo::percentEncode(const QString &text)
{
    return RequestBuilder::percentEncode(text);
}
