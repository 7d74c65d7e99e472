// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/sites/infoserver.h"

#include "services/app/servicestate.h"
#include "services/sites/inforeplies.h"
#include "services/sites/sourceasker.h"
#include "services/users/demo/servicedata.h"

#include <QStringList>
#include <QUrlQuery>

namespace {

using User = UserSource::User;

struct Site {
    UserSource &users;
    const ServiceData &data;
    // Where the pictures of the addresses handed out are served, up to the picture's key.
    QString pictureBase;
};

void textReply(HttpSupport::Response &res, int status, const QByteArray &body)
{
    HttpSupport::reply(res, status, body, HttpSupport::textCp1251);
}

void badRequest(HttpSupport::Response &res, const char *why)
{
    textReply(res, 400, QByteArray("VK: Error\n") + why);
}

void unavailable(HttpSupport::Response &res)
{
    textReply(res, 503, "VK: Error\nThe network's API did not answer");
}

bool sendPicture(SourceAsker ask, const QString &key, HttpSupport::Response &res)
{
    const std::optional<UserSource::Picture> picture = ask.picture(key);
    if (!picture)
        return false;
    if (picture->bytes.isNull())
        textReply(res, 404, "VK: Error\nNo such picture");
    else
        HttpSupport::reply(res, 200, picture->bytes, picture->contentType.constData());
    return true;
}

// The picture asked for with q=ava. By file name, only the file name of the address counts;
// by ID, the address a client sends along is never fetched.
bool avatar(
    SourceAsker ask, const QString &id, const HttpSupport::Request &req, HttpSupport::Response &res)
{
    if (ask.source.pictureKey() == UserSource::PictureKey::UserId)
        return sendPicture(ask, id, res);
    const QString imageUrl = HttpSupport::param(req, "imgurl");
    if (!imageUrl.startsWith(QLatin1String("http://"))) {
        badRequest(res, "imgurl must be an http:// address");
        return true;
    }
    return sendPicture(ask, imageUrl.section(QLatin1Char('/'), -1), res);
}

bool userInfo(
    const Site &site, SourceAsker ask, const HttpSupport::Request &req, HttpSupport::Response &res)
{
    const QString id = HttpSupport::param(req, "id");
    if (!HttpSupport::isUserId(id))
        return badRequest(res, "id must be a user ID"), true;
    const QString query = HttpSupport::param(req, "q");
    if (query == QLatin1String("ava"))
        return avatar(ask, id, req, res);
    if (!query.isNull())
        return badRequest(res, "unknown q"), true;
    const QString canonical = site.users.canonicalId(id);
    const std::optional<User> user = ask.user(canonical);
    if (!user)
        return false;
    if (user->kind == User::Kind::Unavailable)
        return unavailable(res), true;
    if (user->kind == User::Kind::Unknown)
        return textReply(res, 404, InfoReplies::noSuchUser(id)), true;
    const QString avatar = user->picture.isEmpty() ? QString() : site.pictureBase + user->picture;
    textReply(res, 200, InfoReplies::userInfo(user->name, user->online, avatar));
    return true;
}

bool resolveName(
    const Site &site, SourceAsker ask, const HttpSupport::Request &req, HttpSupport::Response &res)
{
    // The name is never echoed or sent on unchecked: a bad one may hold line breaks or a zero.
    const QString name = HttpSupport::param(req, "name");
    if (!site.users.takesScreenName(name))
        return badRequest(res, "name must be a screen name"), true;
    const std::optional<User> user = ask.resolve(name);
    if (!user)
        return false;
    if (user->kind == User::Kind::Unavailable)
        return unavailable(res), true;
    if (user->kind == User::Kind::Unknown)
        return textReply(res, 404, InfoReplies::noSuchName(name)), true;
    textReply(res, 200, InfoReplies::resolvedName(user->id));
    return true;
}

bool multiStatus(
    const Site &site, SourceAsker ask, const QString &idList, HttpSupport::Response &res)
{
    if (idList.isNull())
        return badRequest(res, "idlist is missing"), true;
    const QStringList ids = idList.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (ids.size() > InfoServer::maxIdsPerList)
        return badRequest(res, "too many IDs"), true;
    QStringList canonical;
    for (const QString &id : ids) {
        if (!HttpSupport::isUserId(id))
            return badRequest(res, "idlist must hold user IDs separated by commas"), true;
        canonical.append(site.users.canonicalId(id));
    }
    QStringList wanted = canonical;
    wanted.removeAll(QString());
    const std::optional<UserSource::Users> users = ask.users(wanted);
    if (!users)
        return false;
    QList<std::pair<QString, QString>> states;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const User user = users->value(canonical[i]);
        // A state the API did not give is not guessed: the whole reply goes without the marker.
        if (user.kind == User::Kind::Unavailable)
            return unavailable(res), true;
        states.append({ ids[i],
            user.kind == User::Kind::Found ? InfoReplies::statusWord(user.online)
                                           : QLatin1String(InfoWire::unknown) });
    }
    textReply(res, 200, InfoReplies::multiStatus(states));
    return true;
}

QString postedIdList(const HttpSupport::Request &req)
{
    const QUrlQuery form(QString::fromLatin1(req.body.data(), qsizetype(req.body.size())));
    return form.hasQueryItem(QStringLiteral("idlist"))
        ? form.queryItemValue(QStringLiteral("idlist"), QUrl::FullyDecoded)
        : QString();
}

} // namespace

void InfoServer::install(
    HttpSupport::Routes &routes, ServiceState &state, const QString &infoAuthority)
{
    const bool byId = state.users.pictureKey() == UserSource::PictureKey::UserId;
    const Site site { state.users, state.data,
        byId ? QStringLiteral("http://%1/ava/").arg(infoAuthority)
             : QStringLiteral("http://%1/images/").arg(state.socialAuthority) };
    routes.getMayWait("/vkinfo.php",
        [site](const HttpSupport::Request &req, HttpSupport::Response &res, bool mayWait) {
            return userInfo(site, { site.users, mayWait }, req, res);
        });
    if (byId)
        routes.getMayWait(R"(/ava/(\d{1,64}))",
            [site](const HttpSupport::Request &req, HttpSupport::Response &res, bool mayWait) {
                return sendPicture(
                    { site.users, mayWait }, QString::fromStdString(req.matches[1]), res);
            });
    routes.getMayWait("/vkresolve.php",
        [site](const HttpSupport::Request &req, HttpSupport::Response &res, bool mayWait) {
            return resolveName(site, { site.users, mayWait }, req, res);
        });
    routes.getMayWait("/vkmulti.php",
        [site](const HttpSupport::Request &req, HttpSupport::Response &res, bool mayWait) {
            return multiStatus(
                site, { site.users, mayWait }, HttpSupport::param(req, "idlist"), res);
        });
    // The same request with the list in the body, for lists longer than an address may be.
    routes.postMayWait("/vkmulti.php",
        [site](const HttpSupport::Request &req, HttpSupport::Response &res, bool mayWait) {
            return multiStatus(site, { site.users, mayWait }, postedIdList(req), res);
        });
    const ServiceData &data = state.data;
    const auto english = [&data](const HttpSupport::Request &, HttpSupport::Response &res) {
        HttpSupport::reply(res, 200, data.helpPage(false), HttpSupport::htmlUtf8);
    };
    routes.get("/", english);
    routes.get("/index.php", english);
    routes.get("/indexru.php", [&data](const HttpSupport::Request &, HttpSupport::Response &res) {
        HttpSupport::reply(res, 200, data.helpPage(true), HttpSupport::htmlUtf8);
    });
}
