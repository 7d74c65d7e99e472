// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/sites/liveinfoserver.h"

#include "services/http/httpsupport.h"
#include "services/sites/inforeplies.h"
#include "services/users/demo/servicedata.h"
#include "services/users/live/liveusers.h"

#include <QStringList>
#include <QUrlQuery>

namespace {

// More than one address can carry; longer lists come as a POST body.
constexpr qsizetype maxIdsPerList = 5000;

using Answer = LiveUsers::Answer;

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

// The photo the API named for the user; the imgurl a client sends along is never fetched.
void sendPhoto(LiveUsers &users, const QString &id, HttpSupport::Response &res)
{
    const QString canonical = LiveUsers::canonicalId(id);
    const std::optional<LiveUsers::Photo> photo
        = canonical.isEmpty() ? std::nullopt : users.photo(canonical);
    if (!photo)
        return textReply(res, 404, "VK: Error\nNo such picture");
    HttpSupport::reply(res, 200, photo->bytes, photo->contentType.constData());
}

void userInfo(LiveUsers &users, const QString &infoAuthority, const HttpSupport::Request &req,
    HttpSupport::Response &res)
{
    const QString id = HttpSupport::param(req, "id");
    if (!HttpSupport::isUserId(id))
        return badRequest(res, "id must be a user ID");
    const QString query = HttpSupport::param(req, "q");
    if (query == QLatin1String("ava"))
        return sendPhoto(users, id, res);
    if (!query.isNull())
        return badRequest(res, "unknown q");
    const QString canonical = LiveUsers::canonicalId(id);
    const Answer answer = canonical.isEmpty()
        ? Answer { Answer::Kind::Unknown, {}, false, {}, {} }
        : users.lookup({ canonical }, LiveUsers::Need::State).value(canonical);
    if (answer.kind == Answer::Kind::Unavailable)
        return unavailable(res);
    if (answer.kind == Answer::Kind::Unknown)
        return textReply(res, 404, InfoReplies::noSuchUser(id));
    const QString avatar = answer.photoUrl.isEmpty()
        ? QString()
        : QStringLiteral("http://%1/ava/%2").arg(infoAuthority, canonical);
    textReply(res, 200, InfoReplies::userInfo(answer.name, answer.online, avatar));
}

void resolveName(LiveUsers &users, const HttpSupport::Request &req, HttpSupport::Response &res)
{
    // Checked before anything is sent: the name goes upstream in a list separated by commas.
    const QString name = HttpSupport::param(req, "name");
    if (!DataFiles::isScreenName(name) || DataFiles::isIdAddress(name))
        return badRequest(res, "name must be a screen name");
    const Answer answer = users.resolve(name);
    if (answer.kind == Answer::Kind::Unavailable)
        return unavailable(res);
    if (answer.kind == Answer::Kind::Unknown)
        return textReply(res, 404, InfoReplies::noSuchName(name));
    textReply(res, 200, InfoReplies::resolvedName(answer.id));
}

void multiStatus(LiveUsers &users, const QString &idList, HttpSupport::Response &res)
{
    if (idList.isNull())
        return badRequest(res, "idlist is missing");
    const QStringList ids = idList.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (ids.size() > maxIdsPerList)
        return badRequest(res, "too many IDs");
    QStringList canonical;
    for (const QString &id : ids) {
        if (!HttpSupport::isUserId(id))
            return badRequest(res, "idlist must hold user IDs separated by commas");
        canonical.append(LiveUsers::canonicalId(id));
    }
    QStringList wanted = canonical;
    wanted.removeAll(QString());
    const QHash<QString, Answer> answers = users.lookup(wanted, LiveUsers::Need::State);
    QList<std::pair<QString, QString>> states;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const Answer answer
            = answers.value(canonical[i], { Answer::Kind::Unknown, {}, false, {}, {} });
        // A state the API did not give is not guessed: the whole reply goes without the marker.
        if (answer.kind == Answer::Kind::Unavailable)
            return unavailable(res);
        states.append({ ids[i],
            answer.kind == Answer::Kind::Found ? InfoReplies::statusWord(answer.online)
                                               : QLatin1String(InfoWire::unknown) });
    }
    textReply(res, 200, InfoReplies::multiStatus(states));
}

} // namespace

void LiveInfoServer::install(HttpSupport::Routes &routes, LiveUsers &users, const ServiceData &data,
    const QString &infoAuthority)
{
    routes.get("/vkinfo.php",
        [&users, infoAuthority](const HttpSupport::Request &req, HttpSupport::Response &res) {
            userInfo(users, infoAuthority, req, res);
        });
    routes.get(R"(/ava/(\d{1,64}))",
        [&users](const HttpSupport::Request &req, HttpSupport::Response &res) {
            sendPhoto(users, QString::fromStdString(req.matches[1]), res);
        });
    routes.get(
        "/vkresolve.php", [&users](const HttpSupport::Request &req, HttpSupport::Response &res) {
            resolveName(users, req, res);
        });
    routes.get(
        "/vkmulti.php", [&users](const HttpSupport::Request &req, HttpSupport::Response &res) {
            multiStatus(users, HttpSupport::param(req, "idlist"), res);
        });
    // The same request with the list in the body, for lists longer than an address may be.
    routes.post(
        "/vkmulti.php", [&users](const HttpSupport::Request &req, HttpSupport::Response &res) {
            const QUrlQuery form(QString::fromLatin1(req.body.data(), qsizetype(req.body.size())));
            multiStatus(users,
                form.hasQueryItem(QStringLiteral("idlist"))
                    ? form.queryItemValue(QStringLiteral("idlist"), QUrl::FullyDecoded)
                    : QString(),
                res);
        });
    const auto english = [&data](const HttpSupport::Request &, HttpSupport::Response &res) {
        HttpSupport::reply(res, 200, data.helpPage(false), HttpSupport::htmlUtf8);
    };
    routes.get("/", english);
    routes.get("/index.php", english);
    routes.get("/indexru.php", [&data](const HttpSupport::Request &, HttpSupport::Response &res) {
        HttpSupport::reply(res, 200, data.helpPage(true), HttpSupport::htmlUtf8);
    });
}
