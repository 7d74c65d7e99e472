// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "socialserver.h"

#include "cp1251.h"
#include "httpsupport.h"
#include "servicestate.h"
#include "socialpages.h"

#include <QLocale>

namespace {

QString siteRoot(const ServiceState &state)
{
    return QStringLiteral("http://") + state.socialAuthority + QLatin1Char('/');
}

void sendPage(httplib::Response &res, int status, const QString &html)
{
    HttpSupport::reply(res, status, Cp1251::encode(html), HttpSupport::htmlCp1251);
}

void sendError(httplib::Response &res, int status, const QString &message)
{
    sendPage(res, status, SocialPages::errorPage(status, message));
}

QString cookieExpiry(std::chrono::seconds lifetime)
{
    const QDateTime when = QDateTime::currentDateTimeUtc().addSecs(lifetime.count());
    return QLocale::c().toString(when, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"));
}

void setSessionCookies(const ServiceState &state, httplib::Response &res, const std::string &token)
{
    const QString domain = state.socialAuthority.section(':', 0, 0);
    // Scripts never need them, and other sites' forms must not carry them along.
    const QString attributes
        = QStringLiteral("; expires=%1; path=/; domain=%2; HttpOnly; SameSite=Lax")
              .arg(cookieExpiry(state.sessions.lifetime()), domain);
    const QString cookies[]
        = { QLatin1String(SocialServer::sessionCookie) + '=' + QString::fromStdString(token),
              QStringLiteral("qlang=0"), QStringLiteral("qseen=1") };
    for (const QString &cookie : cookies)
        res.set_header("Set-Cookie", (cookie + attributes).toStdString());
}

void login(ServiceState &state, const httplib::Request &req, httplib::Response &res)
{
    const QString email = HttpSupport::param(req, "email");
    const QString password = HttpSupport::param(req, "pass");
    if (email.isNull() && password.isNull())
        return sendPage(res, 200, SocialPages::loginPage(!HttpSupport::param(req, "m").isNull()));
    const QString refused = siteRoot(state) + QStringLiteral("login.php?m=1");
    // A locked e-mail is answered as a wrong login, so the answer tells a guesser nothing.
    if (!state.logins.mayTry(email))
        return HttpSupport::redirect(res, refused);
    if (!state.data.acceptsLogin(email, password)) {
        state.logins.recordFailure(email);
        return HttpSupport::redirect(res, refused);
    }
    state.logins.recordSuccess(email);
    setSessionCookies(state, res, state.sessions.open());
    HttpSupport::redirect(res, siteRoot(state));
}

void search(const ServiceState &state, const httplib::Request &req, httplib::Response &res)
{
    const QString token = HttpSupport::cookie(req, QLatin1String(SocialServer::sessionCookie));
    if (token.isEmpty() || !state.sessions.isValid(token.toStdString()))
        return HttpSupport::redirect(res, siteRoot(state) + QStringLiteral("login.php?m=1"));
    const QString id = HttpSupport::param(req, "id");
    if (!HttpSupport::isUserId(id))
        return sendError(res, 400, QStringLiteral("The search needs a user ID."));
    const ServiceUser *user = state.data.findUser(id);
    if (!user)
        return sendPage(res, 404, SocialPages::searchNotFound(id));
    const QString picture = user->avatarFile.isEmpty()
        ? QStringLiteral("/images/") + ServiceData::noPhotoFile
        : siteRoot(state) + QStringLiteral("images/") + user->avatarFile;
    sendPage(res, 200, SocialPages::searchPage(*user, state.isOnline(*user), picture));
}

void linkPage(const ServiceState &state, const std::string &script, const httplib::Request &req,
    httplib::Response &res)
{
    const LinkPage *page
        = SocialPages::findLinkPage(QString::fromStdString(script), HttpSupport::param(req, "act"));
    if (!page)
        return sendError(res, 404, QStringLiteral("There is no such page."));
    const QString id = HttpSupport::param(req, page->idKey.toLatin1().constData());
    if (!HttpSupport::isUserId(id))
        return sendError(
            res, 400, QStringLiteral("This page needs \"%1=\" and a user ID.").arg(page->idKey));
    const ServiceUser *user = state.data.findUser(id);
    if (!user)
        return sendError(res, 404, QStringLiteral("There is no user with the ID %1.").arg(id));
    sendPage(res, 200, SocialPages::userPage(*page, *user, state.isOnline(*user)));
}

} // namespace

void SocialServer::install(httplib::Server &server, ServiceState &state)
{
    server.Get("/", [&state](const httplib::Request &, httplib::Response &res) {
        sendPage(res, 200,
            SocialPages::homePage(
                state.data.users(), [&state](const ServiceUser &u) { return state.isOnline(u); }));
    });
    server.Get("/login.php",
        [&state](const httplib::Request &req, httplib::Response &res) { login(state, req, res); });
    server.Get("/search.php",
        [&state](const httplib::Request &req, httplib::Response &res) { search(state, req, res); });
    server.Get(R"(/images/([A-Za-z0-9_-]+\.png))",
        [&state](const httplib::Request &req, httplib::Response &res) {
            const QByteArray bytes = state.data.picture(QString::fromStdString(req.matches[1]));
            if (bytes.isNull())
                return sendError(res, 404, QStringLiteral("There is no such picture."));
            HttpSupport::reply(res, 200, bytes, "image/png");
        });
    server.Get(R"(/(photos|notes|questions|friend|video|audio|apps|groups)\.php)",
        [&state](const httplib::Request &req, httplib::Response &res) {
            linkPage(state, req.matches[1].str() + ".php", req, res);
        });
}
