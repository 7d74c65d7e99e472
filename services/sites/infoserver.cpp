// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/sites/infoserver.h"

#include "services/app/servicestate.h"
#include "services/http/httpsupport.h"
#include "services/sites/inforeplies.h"

#include <QStringList>

namespace {

constexpr qsizetype maxIdsPerList = 1000;

void badRequest(HttpSupport::Response &res, const char *why)
{
    HttpSupport::reply(res, 400, QByteArray("VK: Error\n") + why, HttpSupport::textCp1251);
}

QString avatarAddress(const ServiceState &state, const ServiceUser &user)
{
    if (user.avatarFile.isEmpty())
        return {};
    return QStringLiteral("http://%1/images/%2").arg(state.socialAuthority, user.avatarFile);
}

// The picture behind an address handed out earlier: only its file name counts.
void sendPicture(const ServiceState &state, const QString &imageUrl, HttpSupport::Response &res)
{
    if (!imageUrl.startsWith(QLatin1String("http://"))) {
        badRequest(res, "imgurl must be an http:// address");
        return;
    }
    const QString file = imageUrl.section(QLatin1Char('/'), -1);
    const QByteArray bytes = state.data.picture(file);
    if (bytes.isNull())
        HttpSupport::reply(res, 404, "VK: Error\nNo such picture", HttpSupport::textCp1251);
    else
        HttpSupport::reply(res, 200, bytes, "image/png");
}

void userInfo(
    const ServiceState &state, const HttpSupport::Request &req, HttpSupport::Response &res)
{
    const QString id = HttpSupport::param(req, "id");
    if (!HttpSupport::isUserId(id))
        return badRequest(res, "id must be a user ID");
    const QString query = HttpSupport::param(req, "q");
    if (query == QLatin1String("ava"))
        return sendPicture(state, HttpSupport::param(req, "imgurl"), res);
    if (!query.isNull())
        return badRequest(res, "unknown q");
    const ServiceUser *user = state.data.findUser(id);
    if (!user)
        return HttpSupport::reply(res, 404, InfoReplies::noSuchUser(id), HttpSupport::textCp1251);
    HttpSupport::reply(res, 200,
        InfoReplies::userInfo(*user, state.isOnline(*user), avatarAddress(state, *user)),
        HttpSupport::textCp1251);
}

void resolveName(
    const ServiceState &state, const HttpSupport::Request &req, HttpSupport::Response &res)
{
    // The name is never echoed unchecked: a bad one may hold line breaks or a zero.
    const QString name = HttpSupport::param(req, "name");
    if (!DataFiles::isScreenName(name))
        return badRequest(res, "name must be a screen name");
    const ServiceUser *user = state.data.findScreenName(name);
    if (!user)
        return HttpSupport::reply(res, 404, InfoReplies::noSuchName(name), HttpSupport::textCp1251);
    HttpSupport::reply(res, 200, InfoReplies::resolvedName(*user), HttpSupport::textCp1251);
}

void multiStatus(
    const ServiceState &state, const HttpSupport::Request &req, HttpSupport::Response &res)
{
    const QString idList = HttpSupport::param(req, "idlist");
    if (idList.isNull())
        return badRequest(res, "idlist is missing");
    const QStringList ids = idList.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (ids.size() > maxIdsPerList)
        return badRequest(res, "too many IDs");
    QList<std::pair<QString, QString>> states;
    for (const QString &id : ids) {
        if (!HttpSupport::isUserId(id))
            return badRequest(res, "idlist must hold user IDs separated by commas");
        const ServiceUser *user = state.data.findUser(id);
        states.append({ id,
            user ? InfoReplies::statusWord(state.isOnline(*user))
                 : QLatin1String(InfoWire::unknown) });
    }
    HttpSupport::reply(res, 200, InfoReplies::multiStatus(states), HttpSupport::textCp1251);
}

} // namespace

void InfoServer::install(HttpSupport::Routes &routes, const ServiceState &state)
{
    routes.get(
        "/vkinfo.php", [&state](const HttpSupport::Request &req, HttpSupport::Response &res) {
            userInfo(state, req, res);
        });
    routes.get(
        "/vkresolve.php", [&state](const HttpSupport::Request &req, HttpSupport::Response &res) {
            resolveName(state, req, res);
        });
    routes.get(
        "/vkmulti.php", [&state](const HttpSupport::Request &req, HttpSupport::Response &res) {
            multiStatus(state, req, res);
        });
    const auto english = [&state](const HttpSupport::Request &, HttpSupport::Response &res) {
        HttpSupport::reply(res, 200, state.data.helpPage(false), HttpSupport::htmlUtf8);
    };
    routes.get("/", english);
    routes.get("/index.php", english);
    routes.get("/indexru.php", [&state](const HttpSupport::Request &, HttpSupport::Response &res) {
        HttpSupport::reply(res, 200, state.data.helpPage(true), HttpSupport::htmlUtf8);
    });
}
