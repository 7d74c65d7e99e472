// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/sites/socialpages.h"

namespace {

const QString siteName = QStringLiteral("Quorvel demo network");

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

QString document(const QString &title, const QString &body)
{
    static const QString shape = QStringLiteral(
        "<!DOCTYPE html>\n<html><head>\n"
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">\n"
        "<title>%1 | %2</title>\n"
        "<style>body{font:14px sans-serif;margin:0;background:#f7f7f7}"
        "#header{background:#45688e;padding:8px 16px}#header a{color:#fff;margin-right:16px}"
        "#content{padding:16px}.image{float:left;margin-right:16px}dt{color:#777}"
        "ul.menu{clear:both;padding-top:16px}</style>\n"
        "</head><body>\n<div id=\"header\"><a href=\"/\">%2</a>"
        "<a href=\"/login.php\">Log in</a></div>\n<div "
        "id=\"content\">\n%3</div>\n</body></html>\n");
    return shape.arg(escaped(title), siteName, body);
}

QString statusText(bool online)
{
    return online ? QStringLiteral("Online") : QStringLiteral("Offline");
}

QString pictureAddress(const ServiceUser &user)
{
    return QStringLiteral("/images/")
        + (user.avatarFile.isEmpty() ? QStringLiteral("nophoto.png") : user.avatarFile);
}

QString menuFor(const ServiceUser &user)
{
    QString items;
    for (const LinkPage &page : SocialPages::linkPages())
        items += QStringLiteral("<li><a href=\"/%1\">%2</a></li>\n")
                     .arg(escaped(page.pathFor(user.id)), page.title);
    return QStringLiteral("<ul class=\"menu\">\n%1</ul>\n").arg(items);
}

} // namespace

QString LinkPage::pathFor(const QString &id) const
{
    const QString actPart = act.isEmpty() ? QString() : QStringLiteral("act=") + act + '&';
    return script + '?' + actPart + idKey + '=' + id;
}

const QList<LinkPage> &SocialPages::linkPages()
{
    static const QList<LinkPage> pages {
        { "photos.php", "", "id", "Photo albums" },
        { "photos.php", "user", "id", "Photos with the user" },
        { "notes.php", "", "id", "Notes" },
        { "questions.php", "", "mid", "Questions" },
        { "friend.php", "", "id", "Friends" },
        { "video.php", "", "id", "Video" },
        { "video.php", "tagview", "id", "Video with the user" },
        { "audio.php", "", "id", "Music" },
        { "apps.php", "", "mid", "Applications" },
        { "groups.php", "", "id", "Groups" },
    };
    return pages;
}

const LinkPage *SocialPages::findLinkPage(const QString &script, const QString &act)
{
    for (const LinkPage &page : linkPages()) {
        if (page.script == script && page.act == act)
            return &page;
    }
    return nullptr;
}

QString SocialPages::searchPage(const ServiceUser &user, bool online, const QString &avatarAddress)
{
    static const QString body = QStringLiteral(
        "<h1>Search results</h1>\n"
        "<div class=\"result\" id=\"user%1\">\n"
        "<div class=\"image\"><a href=\"/photos.php?id=%1\">"
        "<img alt=\"\" src='%2' width=\"100\"></a></div>\n"
        "<div class=\"info\"><dl>\n"
        "<dt>Name:</dt><dd><div class=\"name\"><a href=\"/photos.php?id=%1\">%3</a></div></dd>\n"
        "<dt>Status:</dt><dd><span class='bbb'>%4</span></dd>\n"
        "<dt>ID:</dt><dd>%1</dd>\n"
        "</dl></div>\n</div>\n");
    return document(QStringLiteral("Search"),
        body.arg(user.id, escaped(avatarAddress), escaped(user.name), statusText(online)));
}

QString SocialPages::searchNotFound(const QString &id)
{
    return document(QStringLiteral("Search"),
        QStringLiteral("<h1>Search results</h1>\n<p>No user with the ID %1.</p>\n")
            .arg(escaped(id)));
}

QString SocialPages::userPage(const LinkPage &page, const ServiceUser &user, bool online)
{
    static const QString body
        = QStringLiteral("<div class=\"image\"><img alt=\"\" src=\"%1\"></div>\n"
                         "<h1>%2</h1>\n<h2>%3</h2>\n<p>ID %4 &middot; %5</p>\n"
                         "<p>Nothing has been added here yet.</p>\n%6");
    return document(page.title + QStringLiteral(" - ") + user.name,
        body.arg(pictureAddress(user), page.title, escaped(user.name), user.id, statusText(online),
            menuFor(user)));
}

QString SocialPages::homePage(
    const QList<ServiceUser> &users, const std::function<bool(const ServiceUser &)> &online)
{
    QString rows;
    for (const ServiceUser &user : users)
        rows
            += QStringLiteral("<li><a href=\"/photos.php?id=%1\">%2</a> (ID %1) &middot; %3</li>\n")
                   .arg(user.id, escaped(user.name), statusText(online(user)));
    return document(
        QStringLiteral("People"), QStringLiteral("<h1>People</h1>\n<ul>\n%1</ul>\n").arg(rows));
}

QString SocialPages::loginPage(bool failed)
{
    static const QString body
        = QStringLiteral("<h1>Log in</h1>\n%1"
                         "<form action=\"/login.php\" method=\"get\">\n"
                         "<p>E-mail <input name=\"email\"></p>\n"
                         "<p>Password <input name=\"pass\" type=\"password\"></p>\n"
                         "<p><input type=\"submit\" value=\"Log in\"></p>\n</form>\n");
    const QString notice = failed
        ? QStringLiteral("<p class=\"error\">Wrong e-mail or password, or the session has "
                         "ended.</p>\n")
        : QString();
    return document(QStringLiteral("Log in"), body.arg(notice));
}

QString SocialPages::errorPage(int status, const QString &message)
{
    return document(QStringLiteral("Error %1").arg(status),
        QStringLiteral("<h1>Error %1</h1>\n<p>%2</p>\n").arg(status).arg(escaped(message)));
}
