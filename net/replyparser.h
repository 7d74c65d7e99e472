// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What a name reply says about a user: the info server's text reply or the social network's
// search page.
struct NameReply {
    bool recognised = false;
    std::optional<QString> name;
    bool online = false;
    QString avatarUrl;
};

namespace ReplyParser {

// HTML character references ("&amp;", "&#1040;", "&#x416;") replaced by their characters;
// anything else, unknown names included, stays as written.
QString decodeCharacterReferences(const QString &html);

// The reply bytes up to the first zero byte, read as Windows-1251.
QString replyText(const QByteArray &body);

NameReply parseInfoServerReply(const QString &text);
NameReply parseSearchPage(const QString &page);
QStringList parseMultiStatusReply(const QString &text);
// The answer to a screen name: "VK: Success", then the ID alone on the next line. Anything
// else, a line that is not all ASCII digits among it, is no answer.
std::optional<QString> parseResolveReply(const QString &text);

} // namespace ReplyParser
