// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "mainwindow/profilelink.h"

#include <algorithm>

namespace {

constexpr qsizetype minSegmentLength = 2;
constexpr qsizetype maxSegmentLength = 32;

const QLatin1String publicHosts[]
    = { QLatin1String("vk.com"), QLatin1String("m.vk.com"), QLatin1String("www.vk.com"),
          QLatin1String("vk.ru"), QLatin1String("m.vk.ru"), QLatin1String("www.vk.ru") };

// Pages of the site that a member's address can never take.
const QLatin1String reservedWords[] = { QLatin1String("feed"), QLatin1String("im"),
    QLatin1String("friends"), QLatin1String("groups"), QLatin1String("search"),
    QLatin1String("login"), QLatin1String("logout"), QLatin1String("settings"),
    QLatin1String("audio"), QLatin1String("video"), QLatin1String("music"), QLatin1String("apps"),
    QLatin1String("photos"), QLatin1String("albums"), QLatin1String("docs"),
    QLatin1String("messages"), QLatin1String("notifications"), QLatin1String("bookmarks"),
    QLatin1String("support"), QLatin1String("edit"), QLatin1String("away.php") };

QStringView withoutScheme(QStringView text)
{
    for (const QLatin1String scheme : { QLatin1String("https://"), QLatin1String("http://") }) {
        if (text.startsWith(scheme, Qt::CaseInsensitive))
            return text.sliced(scheme.size());
    }
    return text;
}

bool isKnownHost(QStringView authority, const QString &socialHost)
{
    if (authority.isEmpty())
        return false;
    if (authority.compare(socialHost, Qt::CaseInsensitive) == 0)
        return true;
    return std::any_of(
        std::cbegin(publicHosts), std::cend(publicHosts), [authority](QLatin1String host) {
            return authority.compare(host, Qt::CaseInsensitive) == 0;
        });
}

bool isSegmentCharacter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
        || c == u'_' || c == u'.';
}

// A query or fragment of an address holds no blank and no control character.
bool isAddressTail(QStringView tail)
{
    return std::none_of(tail.cbegin(), tail.cend(),
        [](QChar c) { return c.unicode() <= 0x20 || c.unicode() == 0x7f || c.isSpace(); });
}

// Where the first of the marks stands; the text's size when none does.
qsizetype firstOf(QStringView text, QStringView marks)
{
    const auto found
        = std::find_if(text.cbegin(), text.cend(), [marks](QChar c) { return marks.contains(c); });
    return found - text.cbegin();
}

bool isIdSegment(QStringView segment)
{
    return segment.size() > 2 && segment.startsWith(u"id")
        && std::all_of(
            segment.cbegin() + 2, segment.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

bool isScreenNameShaped(QStringView segment)
{
    return segment.size() >= minSegmentLength && segment.size() <= maxSegmentLength
        && std::all_of(segment.cbegin(), segment.cend(), isSegmentCharacter);
}

bool isReservedSiteWord(QStringView segment)
{
    if (segment.endsWith(QLatin1String(".php"), Qt::CaseInsensitive))
        return true;
    return std::any_of(std::cbegin(reservedWords), std::cend(reservedWords),
        [segment](QLatin1String word) { return segment.compare(word, Qt::CaseInsensitive) == 0; });
}

ProfileLink recogniseProfileLink(const QString &text, const QString &socialHost)
{
    const QString trimmed = text.trimmed();
    const QStringView address = withoutScheme(trimmed);
    const qsizetype pathStart = firstOf(address, u"/?#");
    // "vk.com@evil.example" and "vk.com.evil.example" name other hosts: only exact names count.
    if (pathStart == address.size() || address.at(pathStart) != u'/'
        || !isKnownHost(address.first(pathStart), socialHost))
        return {};
    const QStringView rest = address.sliced(pathStart + 1);
    const qsizetype pathEnd = firstOf(rest, u"?#");
    QStringView segment = rest.first(pathEnd);
    if (segment.endsWith(u'/'))
        segment.chop(1);
    if (!isScreenNameShaped(segment) || !isAddressTail(rest.sliced(pathEnd)))
        return {};
    if (isIdSegment(segment))
        return { ProfileLink::Kind::UserId, segment.sliced(2).toString() };
    if (isReservedSiteWord(segment))
        return { ProfileLink::Kind::SiteWord, segment.toString() };
    return { ProfileLink::Kind::ScreenName, segment.toString() };
}
