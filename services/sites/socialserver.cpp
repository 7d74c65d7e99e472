// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/sites/socialserver.h"

#include "services/sites/cp1251.h"
#include "services/http/httpsupport.h"
#include "services/sites/linktable.h"
#include "services/users/live/liveusers.h"
#include "services/app/servicestate.h"
#include "services/sites/socialpages.h"

#include <QLocale>

namespace {

QString siteRoot(const ServiceState &state)
{
    return QStringLiteral("http://") + state.socialAuthority + QLatin1Char('/');
}

void sendPage(HttpSupport::Response &res, int status, const QString &html)
{
    HttpSupport::reply(res, status, Cp1251::encode(html), HttpSupport::htmlCp1251);
}

void sendError(HttpSupport::Response &res, int status, const QString &message)
{
    sendPage(res, status, SocialPages::errorPage(status, message));
}

QString cookieExpiry(std::chrono::seconds lifetime)
{
    const QDateTime when = QDateTime::currentDateTimeUtc().addSecs(lifetime.count());
    return QLocale::c().toString(when, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"));
}

void setSessionCookies(
    const ServiceState &state, HttpSupport::Response &res, const std::string &token)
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
        res.addHeader("Set-Cookie", (cookie + attributes).toStdString());
}

void login(ServiceState &state, const HttpSupport::Request &req, HttpSupport::Response &res)
{
    const QString email = HttpSupport::param(req, "email");
    const QString password = HttpSupport::param(req, "pass");
    if (email.isNull() && password.isNull())
        return sendPage(res, 200, SocialPages::loginPage(!HttpSupport::param(req, "m").isNull()));
    // The slow hash of live mode takes a worker, not the connections' own thread.
    if (state.live)
        LiveUsers::needWaitingThread();
    const QString refused = siteRoot(state) + QStringLiteral("login.php?m=1");
    // A locked e-mail is answered as a wrong login, so the answer tells a guesser nothing.
    if (!state.logins.mayTry(email))
        return HttpSupport::redirect(res, refused);
    const bool accepted = state.live ? state.data.acceptsHashedLogin(email, password)
                                     : state.data.acceptsLogin(email, password);
    if (!accepted) {
        state.logins.recordFailure(email);
        return HttpSupport::redirect(res, refused);
    }
    state.logins.recordSuccess(email);
    setSessionCookies(state, res, state.sessions.open());
    HttpSupport::redirect(res, siteRoot(state));
}

// The search page of a user from the official API; the picture is served by this site.
void liveSearch(const ServiceState &state, const QString &id, HttpSupport::Response &res)
{
    using Answer = LiveUsers::Answer;
    const QString canonical = LiveUsers::canonicalId(id);
    const Answer answer = canonical.isEmpty()
        ? Answer { Answer::Kind::Unknown, {}, false, {}, {} }
        : state.live->lookup({ canonical }, LiveUsers::Need::State).value(canonical);
    if (answer.kind == Answer::Kind::Unavailable)
        return sendError(res, 503, QStringLiteral("The network's API did not answer."));
    if (answer.kind == Answer::Kind::Unknown)
        return sendPage(res, 404, SocialPages::searchNotFound(id));
    ServiceUser user;
    user.id = canonical;
    user.name = answer.name;
    const QString picture = answer.photoUrl.isEmpty()
        ? QString()
        : siteRoot(state) + QStringLiteral("images/") + canonical;
    sendPage(res, 200, SocialPages::searchPage(user, answer.online, picture));
}

void search(const ServiceState &state, const HttpSupport::Request &req, HttpSupport::Response &res)
{
    const QString token = HttpSupport::cookie(req, QLatin1String(SocialServer::sessionCookie));
    if (token.isEmpty() || !state.sessions.isValid(token.toStdString()))
        return HttpSupport::redirect(res, siteRoot(state) + QStringLiteral("login.php?m=1"));
    const QString id = HttpSupport::param(req, "id");
    if (!HttpSupport::isUserId(id))
        return sendError(res, 400, QStringLiteral("The search needs a user ID."));
    if (state.live)
        return liveSearch(state, id, res);
    const ServiceUser *user = state.data.findUser(id);
    if (!user)
        return sendPage(res, 404, SocialPages::searchNotFound(id));
    const QString picture = user->avatarFile.isEmpty()
        ? QStringLiteral("/images/") + ServiceData::noPhotoFile
        : siteRoot(state) + QStringLiteral("images/") + user->avatarFile;
    sendPage(res, 200, SocialPages::searchPage(*user, state.isOnline(*user), picture));
}

void linkPage(const ServiceState &state, const std::string &script, const HttpSupport::Request &req,
    HttpSupport::Response &res)
{
    const LinkPage *page
        = SocialPages::findLinkPage(QString::fromStdString(script), HttpSupport::param(req, "act"));
    if (!page)
        return sendError(res, 404, QStringLiteral("There is no such page."));
    const QString id = HttpSupport::param(req, page->idKey.toLatin1().constData());
    if (!HttpSupport::isUserId(id))
        return sendError(
            res, 400, QStringLiteral("This page needs \"%1=\" and a user ID.").arg(page->idKey));
    if (state.links) {
        const QString canonical = LiveUsers::canonicalId(id);
        if (canonical.isEmpty())
            return sendError(res, 404, QStringLiteral("There is no user with the ID %1.").arg(id));
        return HttpSupport::redirect(res, state.links->target(page->pathFor({}), canonical));
    }
    const ServiceUser *user = state.data.findUser(id);
    if (!user)
        return sendError(res, 404, QStringLiteral("There is no user with the ID %1.").arg(id));
    sendPage(res, 200, SocialPages::userPage(*page, *user, state.isOnline(*user)));
}

// The live site has the pages this one only shows in the demo.
void installLiveOnly(HttpSupport::Routes &routes, ServiceState &state)
{
    routes.get("/", [](const HttpSupport::Request &, HttpSupport::Response &res) {
        HttpSupport::redirect(res, QStringLiteral("https://vk.ru/"));
    });
    routes.get(R"(/images/(\d{1,64}))",
        [&state](const HttpSupport::Request &req, HttpSupport::Response &res) {
            const QString id = LiveUsers::canonicalId(QString::fromStdString(req.matches[1]));
            const std::optional<LiveUsers::Photo> photo
                = id.isEmpty() ? std::nullopt : state.live->photo(id);
            if (!photo)
                return sendError(res, 404, QStringLiteral("There is no such picture."));
            HttpSupport::reply(res, 200, photo->bytes, photo->contentType.constData());
        });
}

void installDemoOnly(HttpSupport::Routes &routes, ServiceState &state)
{
    routes.get("/", [&state](const HttpSupport::Request &, HttpSupport::Response &res) {
        sendPage(res, 200,
            SocialPages::homePage(
                state.data.users(), [&state](const ServiceUser &u) { return state.isOnline(u); }));
    });
    routes.get(R"(/images/([A-Za-z0-9_-]+\.png))",
        [&state](const HttpSupport::Request &req, HttpSupport::Response &res) {
            const QByteArray bytes = state.data.picture(QString::fromStdString(req.matches[1]));
            if (bytes.isNull())
                return sendError(res, 404, QStringLiteral("There is no such picture."));
            HttpSupport::reply(res, 200, bytes, "image/png");
        });
}

} // namespace

void SocialServer::install(HttpSupport::Routes &routes, ServiceState &state)
{
    if (state.live)
        installLiveOnly(routes, state);
    else
        installDemoOnly(routes, state);
    routes.get("/login.php", [&state](const HttpSupport::Request &req, HttpSupport::Response &res) {
        login(state, req, res);
    });
    routes.get(
        "/search.php", [&state](const HttpSupport::Request &req, HttpSupport::Response &res) {
            search(state, req, res);
        });
    routes.get(R"(/(photos|notes|questions|friend|video|audio|apps|groups)\.php)",
        [&state](const HttpSupport::Request &req, HttpSupport::Response &res) {
            linkPage(state, req.matches[1] + ".php", req, res);
        });
}
