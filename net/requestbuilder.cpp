// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/requestbuilder.h"

#include "net/cookies.h"

#include <QUrl>

namespace {

const QString userAgent = QStringLiteral("Mozilla/5.0");
const QString contentType = QStringLiteral("text/html; charset=windows-1251");

HttpRequest make(const QString &host, quint16 port, const QString &target, const QString &hostField,
    const QString &referer, const std::optional<QString> &cookie = std::nullopt)
{
    HttpRequest request { host, port, target, {} };
    request.fields = { { QStringLiteral("Host"), hostField },
        { QStringLiteral("User-Agent"), userAgent }, { QStringLiteral("Referer"), referer } };
    if (cookie)
        request.fields.append({ QStringLiteral("Cookie"), *cookie });
    request.fields.append({ QStringLiteral("Content-Type"), contentType });
    return request;
}

HttpRequest toInfoServer(const ServiceHosts &hosts, const QString &target)
{
    return make(
        hosts.info.name, hosts.info.port, target, hosts.info.authority, hosts.maker.authority);
}

QString socialReferer(const ServiceHosts &hosts, QLatin1String page)
{
    return hosts.social.authority + page;
}

} // namespace

QString RequestBuilder::percentEncode(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text.simplified()));
}

HttpRequest RequestBuilder::infoName(const ServiceHosts &hosts, const QString &id)
{
    return toInfoServer(hosts, QStringLiteral("/vkinfo.php?id=") + id);
}

HttpRequest RequestBuilder::infoAvatar(
    const ServiceHosts &hosts, const QString &id, const QString &avatarUrl)
{
    return toInfoServer(hosts,
        QStringLiteral("/vkinfo.php?id=") + id + QStringLiteral("&q=ava&imgurl=") + avatarUrl);
}

HttpRequest RequestBuilder::infoResolve(const ServiceHosts &hosts, const QString &screenName)
{
    return toInfoServer(hosts, QStringLiteral("/vkresolve.php?name=") + screenName);
}

HttpRequest RequestBuilder::ownLoginName(
    const ServiceHosts &hosts, const QString &id, const QStringList &cookies)
{
    return make(hosts.social.name, hosts.social.port, QStringLiteral("/search.php?id=") + id,
        hosts.social.authority, socialReferer(hosts, QLatin1String("/search.php")),
        Cookies::field(cookies));
}

// The picture may live on a server of its own, on a port of its own.
HttpRequest RequestBuilder::ownLoginAvatar(
    const ServiceHosts &hosts, const QString &avatarUrl, const QStringList &cookies)
{
    const QUrl url(avatarUrl);
    const QString host = url.host();
    const quint16 port = quint16(url.port(80));
    const QString name = host.contains(QLatin1Char(':')) ? u'[' + host + u']' : host;
    const QString hostField = port == 80 ? name : name + QLatin1Char(':') + QString::number(port);
    return make(host, port, url.path(QUrl::FullyDecoded), hostField,
        socialReferer(hosts, QLatin1String("/search.php")), Cookies::field(cookies));
}

HttpRequest RequestBuilder::login(
    const ServiceHosts &hosts, const QString &encodedEmail, const QString &encodedPassword)
{
    const QString target = QStringLiteral("/login.php?email=") + encodedEmail
        + QStringLiteral("&pass=") + encodedPassword;
    // The login page takes this fixed cookie, never an older session's: a login starts afresh.
    return make(hosts.social.name, hosts.social.port, target, hosts.social.authority,
        socialReferer(hosts, QLatin1String("/login.php")), QStringLiteral("dxwivc=2; tqvlzikhh=6"));
}

HttpRequest RequestBuilder::multiStatus(const ServiceHosts &hosts, const QStringList &ids)
{
    // Host and Referer the other way round from the name request, on purpose: the batch page
    // is the maker's own (Host), asked for from the info server (Referer).
    return make(hosts.info.name, hosts.info.port,
        QStringLiteral("/vkmulti.php?idlist=") + ids.join(QLatin1Char(',')), hosts.maker.authority,
        hosts.info.authority);
}
