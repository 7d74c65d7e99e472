// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/replyparser.h"

#include "net/displayname.h"
#include "net/infowire.h"

#include <QHash>
#include <QRegularExpression>
#include <QTextCodec>

#include <algorithm>

namespace {

const QLatin1String successMarker(InfoWire::marker);
const QLatin1String httpPrefix("http://");

bool saysOnline(const QString &word)
{
    return word.simplified().toLower() == QLatin1String(InfoWire::online);
}

QString avatarAddress(const QString &text)
{
    return text.startsWith(httpPrefix) ? text : QString();
}

// Minimal, case-insensitive matching where "." also takes line breaks. An engine failure
// (PCRE's match limit on a hostile page) counts as no match.
QRegularExpression minimal(const QString &pattern)
{
    return QRegularExpression(pattern,
        QRegularExpression::InvertedGreedinessOption | QRegularExpression::CaseInsensitiveOption
            | QRegularExpression::DotMatchesEverythingOption);
}

std::optional<QString> firstCapture(const QRegularExpression &expression, const QString &text)
{
    const QRegularExpressionMatch match = expression.match(text);
    if (!match.isValid() || !match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

QString unwrapped(QString name)
{
    static const QRegularExpression block = minimal(QStringLiteral("<div.+>(.+)</div>"));
    static const QRegularExpression link = minimal(QStringLiteral("<a.+>(.+)</a>"));
    if (const auto inner = firstCapture(block, name))
        name = inner->simplified();
    if (const auto inner = firstCapture(link, name))
        name = inner->simplified();
    return name;
}

// Simplified, and cut where the cut leaves no blank at its end.
QString simplifiedName(const QString &text)
{
    return cutName(text.simplified()).trimmed();
}

} // namespace

QString ReplyParser::decodeCharacterReferences(const QString &html)
{
    static const QHash<QString, QChar> named = {
        { QStringLiteral("amp"), u'&' },
        { QStringLiteral("lt"), u'<' },
        { QStringLiteral("gt"), u'>' },
        { QStringLiteral("quot"), u'"' },
        { QStringLiteral("apos"), u'\'' },
        { QStringLiteral("nbsp"), QChar(0xA0) },
    };
    static const QRegularExpression reference(
        QStringLiteral("&(?:#([0-9]{1,7})|#[xX]([0-9A-Fa-f]{1,6})|([A-Za-z]{2,6}));"));
    QString text;
    qsizetype done = 0;
    for (QRegularExpressionMatchIterator it = reference.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        QString replacement;
        bool ok = false;
        if (match.hasCaptured(1) || match.hasCaptured(2)) {
            const uint code = match.hasCaptured(1) ? match.captured(1).toUInt(&ok)
                                                   : match.captured(2).toUInt(&ok, 16);
            // Zero, surrogates and code points past Unicode stay as they were written.
            ok = ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
            if (ok) {
                const char32_t point = code;
                replacement = QString::fromUcs4(&point, 1);
            }
        } else if (const auto it = named.constFind(match.captured(3)); it != named.cend()) {
            replacement = *it;
            ok = true;
        }
        if (!ok)
            continue;
        text += QStringView(html).mid(done, match.capturedStart() - done);
        text += replacement;
        done = match.capturedEnd();
    }
    text += QStringView(html).mid(done);
    return text;
}

QString ReplyParser::replyText(const QByteArray &body)
{
    const qsizetype zero = body.indexOf('\0');
    const QByteArray text = zero < 0 ? body : body.left(zero);
    static QTextCodec *const codec = QTextCodec::codecForName(InfoWire::codecName);
    return codec->toUnicode(text);
}

NameReply ReplyParser::parseInfoServerReply(const QString &text)
{
    NameReply reply;
    if (!text.startsWith(successMarker))
        return reply;
    reply.recognised = true;
    const QStringList lines = text.split(QLatin1Char(InfoWire::lineBreak));
    if (lines.size() > InfoWire::nameLine)
        reply.name = simplifiedName(lines[InfoWire::nameLine]);
    if (lines.size() > InfoWire::statusLine)
        reply.online = saysOnline(lines[InfoWire::statusLine]);
    if (lines.size() > InfoWire::avatarLine)
        reply.avatarUrl = avatarAddress(lines[InfoWire::avatarLine]);
    return reply;
}

NameReply ReplyParser::parseSearchPage(const QString &page)
{
    NameReply reply;
    static const QRegularExpression info = minimal(QStringLiteral("class=\"info\".+<dd>(.+)</dd>"));
    static const QRegularExpression image
        = minimal(QStringLiteral("class=\"image\".*<img.*src='(.+)'"));
    static const QRegularExpression status = minimal(QStringLiteral("class='bbb'.*>(.+)</span>"));
    const auto block = firstCapture(info, page);
    if (!block)
        return reply;
    reply.recognised = true;
    // The page is HTML: a name such as "Tom & Ann" stands in it as "Tom &amp; Ann".
    // Cut before the references are decoded, with room for them: a reference is at most ten
    // characters long.
    const QString name = unwrapped(block->simplified()).left(maxNameLength * 10);
    reply.name = simplifiedName(decodeCharacterReferences(name));
    if (const auto address = firstCapture(image, page))
        reply.avatarUrl = avatarAddress(address->simplified());
    if (const auto word = firstCapture(status, page))
        reply.online = saysOnline(*word);
    return reply;
}

QStringList ReplyParser::parseMultiStatusReply(const QString &text)
{
    if (!text.startsWith(successMarker))
        return {};
    QStringList lines = text.split(QLatin1Char(InfoWire::lineBreak));
    lines.removeFirst();
    return lines;
}

std::optional<QString> ReplyParser::parseResolveReply(const QString &text)
{
    if (!text.startsWith(successMarker))
        return std::nullopt;
    const QString id = text.section(QLatin1Char(InfoWire::lineBreak), InfoWire::resolvedIdLine,
                               InfoWire::resolvedIdLine)
                           .trimmed();
    const bool digits = !id.isEmpty() && std::all_of(id.cbegin(), id.cend(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
    return digits ? std::optional<QString>(id) : std::nullopt;
}
