// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/sites/socialserver.h"

#include "services/app/servicestate.h"
#include "services/http/httpsupport.h"
#include "services/sites/cp1251.h"
#include "services/sites/linktable.h"
#include "services/sites/socialpages.h"
#include "services/sites/sourceasker.h"
#include "services/users/demo/servicedata.h"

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

// The password's check runs on a worker: in the gateway it is a deliberately slow hash.
bool login(
    ServiceState &state, const HttpSupport::Request &req, HttpSupport::Response &res, bool mayWait)
{
    const QString email = HttpSupport::param(req, "email");
    const QString password = HttpSupport::param(req, "pass");
    if (email.isNull() && password.isNull()) {
        sendPage(res, 200, SocialPages::loginPage(!HttpSupport::param(req, "m").isNull()));
        return true;
    }
    if (!mayWait)
        return false;
    const QString refused = siteRoot(state) + QStringLiteral("login.php?m=1");
    // A locked e-mail is answered as a wrong login, so the answer tells a guesser nothing.
    if (!state.logins.mayTry(email))
        return HttpSupport::redirect(res, refused), true;
    const bool accepted = state.links ? state.data.acceptsHashedLogin(email, password)
                                      : state.data.acceptsLogin(email, password);
    if (!accepted) {
        state.logins.recordFailure(email);
        return HttpSupport::redirect(res, refused), true;
    }
    state.logins.recordSuccess(email);
    setSessionCookies(state, res, state.sessions.open());
    HttpSupport::redirect(res, siteRoot(state));
    return true;
}

// The address of a user's picture on the search page.
QString searchPicture(const ServiceState &state, const UserSource::User &user)
{
    if (!user.picture.isEmpty())
        return siteRoot(state) + QStringLiteral("images/") + user.picture;
    // The gateway's page shows none; the demo's shows its picture of no photo.
    return state.links ? QString() : QStringLiteral("/images/") + ServiceData::noPhotoFile;
}

ServiceUser pageUser(const UserSource::User &user)
{
    ServiceUser shown;
    shown.id = user.id;
    shown.name = user.name;
    shown.avatarFile = user.picture;
    return shown;
}

// Before its lookup it only reads: the session and the request.
bool search(const ServiceState &state, SourceAsker ask, const HttpSupport::Request &req,
    HttpSupport::Response &res)
{
    const QString token = HttpSupport::cookie(req, QLatin1String(SocialServer::sessionCookie));
    if (token.isEmpty() || !state.sessions.isValid(token.toStdString()))
        return HttpSupport::redirect(res, siteRoot(state) + QStringLiteral("login.php?m=1")), true;
    const QString id = HttpSupport::param(req, "id");
    if (!HttpSupport::isUserId(id))
        return sendError(res, 400, QStringLiteral("The search needs a user ID.")), true;
    const std::optional<UserSource::User> user = ask.user(state.users.canonicalId(id));
    if (!user)
        return false;
    if (user->kind == UserSource::User::Kind::Unavailable)
        return sendError(res, 503, QStringLiteral("The network's API did not answer.")), true;
    if (user->kind == UserSource::User::Kind::Unknown)
        return sendPage(res, 404, SocialPages::searchNotFound(id)), true;
    sendPage(res, 200,
        SocialPages::searchPage(pageUser(*user), user->online, searchPicture(state, *user)));
    return true;
}

void linkPage(ServiceState &state, const std::string &script, const HttpSupport::Request &req,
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
    const QString canonical = state.users.canonicalId(id);
    if (canonical.isEmpty())
        return sendError(res, 404, QStringLiteral("There is no user with the ID %1.").arg(id));
    // The gateway sends the button on to the network without asking who the user is.
    if (state.links)
        return HttpSupport::redirect(res, state.links->target(page->pathFor({}), canonical));
    // The demo's users are all at hand, so this never waits.
    const std::optional<UserSource::Users> users = state.users.tryLookup({ canonical });
    const UserSource::User user = users ? users->value(canonical) : UserSource::User {};
    if (user.kind != UserSource::User::Kind::Found)
        return sendError(res, 404, QStringLiteral("There is no user with the ID %1.").arg(id));
    sendPage(res, 200, SocialPages::userPage(*page, pageUser(user), user.online));
}

bool sendPicture(SourceAsker ask, const QString &key, HttpSupport::Response &res)
{
    const std::optional<UserSource::Picture> picture = ask.picture(key);
    if (!picture)
        return false;
    if (picture->bytes.isNull())
        sendError(res, 404, QStringLiteral("There is no such picture."));
    else
        HttpSupport::reply(res, 200, picture->bytes, picture->contentType.constData());
    return true;
}

// The gateway's front page is the network's own; the demo's lists its users.
void installFrontPage(HttpSupport::Routes &routes, ServiceState &state)
{
    if (state.links)
        return routes.get("/", [](const HttpSupport::Request &, HttpSupport::Response &res) {
            HttpSupport::redirect(res, QStringLiteral("https://vk.ru/"));
        });
    routes.get("/", [&state](const HttpSupport::Request &, HttpSupport::Response &res) {
        sendPage(res, 200,
            SocialPages::homePage(
                state.data.users(), [&state](const ServiceUser &u) { return state.isOnline(u); }));
    });
}

} // namespace

void SocialServer::install(HttpSupport::Routes &routes, ServiceState &state)
{
    installFrontPage(routes, state);
    const char *pictures = state.users.pictureKey() == UserSource::PictureKey::UserId
        ? R"(/images/(\d{1,64}))"
        : R"(/images/([A-Za-z0-9_-]+\.png))";
    routes.getMayWait(pictures,
        [&state](const HttpSupport::Request &req, HttpSupport::Response &res, bool mayWait) {
            return sendPicture(
                { state.users, mayWait }, QString::fromStdString(req.matches[1]), res);
        });
    routes.getMayWait("/login.php",
        [&state](const HttpSupport::Request &req, HttpSupport::Response &res, bool mayWait) {
            return login(state, req, res, mayWait);
        });
    routes.getMayWait("/search.php",
        [&state](const HttpSupport::Request &req, HttpSupport::Response &res, bool mayWait) {
            return search(state, { state.users, mayWait }, req, res);
        });
    routes.get(R"(/(photos|notes|questions|friend|video|audio|apps|groups)\.php)",
        [&state](const HttpSupport::Request &req, HttpSupport::Response &res) {
            linkPage(state, req.matches[1] + ".php", req, res);
        });
}
