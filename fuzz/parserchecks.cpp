// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "fuzz/parserchecks.h"

#include "favourites/favouritesfile.h"
#include "mainwindow/idextract.h"
#include "mainwindow/profilelink.h"
#include "net/cookies.h"
#include "net/displayname.h"
#include "net/httpresponseparser.h"
#include "net/replyparser.h"

#include <QBuffer>

#include <cstring>

namespace {

const QLatin1String successMarker("VK: Success");

bool isDigits(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(),
        [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// What both the info-server reply and the search page must respect.
const char *checkNameReply(const NameReply &reply, const QString &text)
{
    if (!reply.recognised && (reply.name || reply.online || !reply.avatarUrl.isEmpty()))
        return "an unrecognised reply gives results";
    if (!reply.avatarUrl.isEmpty() && !reply.avatarUrl.startsWith(QLatin1String("http://")))
        return "an avatar address that is not http://";
    if (reply.name && reply.name->size() > text.size())
        return "a name longer than the reply";
    if (reply.name && reply.name->size() > maxNameLength)
        return "a name longer than any user's";
    if (reply.name && *reply.name != reply.name->simplified())
        return "a name that is not simplified";
    return nullptr;
}

// Reply text as the client makes it: Windows-1251 up to the first zero byte.
QString replyText(QByteArrayView input, const char **problem)
{
    const QString text = ReplyParser::replyText(input.toByteArray());
    if (text.size() > input.size() || text.contains(QChar(0)))
        *problem = "reply text reaches past the first zero byte";
    return text;
}

QList<FavouriteRecord> readRecords(QByteArray bytes, bool *ours)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QList<FavouriteRecord> records;
    *ours = readFavourites(&buffer, &records) != ListRead::NotAList;
    return records;
}

// The list is saved again at every exit: whatever was read must read back the same.
bool survivesSaving(const QList<FavouriteRecord> &records)
{
    QStringList ids;
    QHash<QString, QString> names;
    QHash<QString, Avatar> avatars;
    for (const FavouriteRecord &record : records) {
        ids << record.id;
        names.insert(record.id, record.name);
        avatars.insert(record.id, record.avatar);
    }
    QByteArray saved;
    QBuffer buffer(&saved);
    buffer.open(QIODevice::WriteOnly);
    if (!writeFavourites(&buffer, ids, names, avatars))
        return false;
    bool ours = false;
    const QList<FavouriteRecord> again = readRecords(saved, &ours);
    if (!ours || again.size() != records.size())
        return false;
    for (qsizetype i = 0; i < again.size(); ++i) {
        const QString &id = records[i].id;
        if (again[i].id != id || again[i].name != names.value(id)
            || again[i].avatar.stored() != avatars.value(id).stored())
            return false;
    }
    return true;
}

struct ResponseOutcome {
    HttpResponseParser::State state = HttpResponseParser::State::Header;
    int headersReady = 0;
    bool valid = false;
    int statusCode = 0;
    HttpFields fields;
    QByteArray body;

    bool operator==(const ResponseOutcome &) const = default;
};

ResponseOutcome parseResponse(QByteArrayView reply, qsizetype step)
{
    HttpResponseParser parser;
    ResponseOutcome outcome;
    auto collect = [&] {
        outcome.headersReady += parser.takeHeaderReady() ? 1 : 0;
        outcome.body += parser.takeBody();
    };
    for (qsizetype at = 0; at < reply.size(); at += step) {
        parser.feed(reply.sliced(at, qMin(step, reply.size() - at)));
        collect();
    }
    parser.endOfInput();
    collect();
    outcome.state = parser.state();
    outcome.valid = parser.header().valid;
    outcome.statusCode = parser.header().statusCode;
    outcome.fields = parser.header().fields;
    return outcome;
}

} // namespace

const QList<ParserChecks::Target> &ParserChecks::targets()
{
    static const QList<Target> all = {
        { "favourites", favouritesFile },
        { "inforeply", infoServerReply },
        { "searchpage", searchPage },
        { "multistatus", multiStatusReply },
        { "cookies", setCookie },
        { "idextract", idExtraction },
        { "httpresponse", httpResponse },
    };
    return all;
}

const ParserChecks::Target *ParserChecks::target(const char *name)
{
    for (const Target &t : targets()) {
        if (std::strcmp(t.name, name) == 0)
            return &t;
    }
    return nullptr;
}

const char *ParserChecks::favouritesFile(QByteArrayView input)
{
    bool ours = false;
    const QList<FavouriteRecord> records = readRecords(input.toByteArray(), &ours);
    if (!ours && !records.isEmpty())
        return "records from a file that is not ours";
    if (records.size() > input.size())
        return "more records than bytes";
    for (const FavouriteRecord &record : records) {
        if (record.id.isEmpty())
            return "a record with an empty ID";
        if ((record.id.size() + record.name.size()) * 2 > input.size())
            return "a string longer than the file";
        if (record.name.size() > maxNameLength)
            return "a name longer than any user's";
        record.avatar.isNull(); // decode, as the list does when it shows the picture
    }
    return survivesSaving(records) ? nullptr : "the list reads back differently once saved";
}

const char *ParserChecks::infoServerReply(QByteArrayView input)
{
    const char *problem = nullptr;
    const QString text = replyText(input, &problem);
    const NameReply reply = ReplyParser::parseInfoServerReply(text);
    if (reply.recognised != text.startsWith(successMarker))
        return "recognised without the marker, or not with it";
    if (reply.name && reply.name->contains(QLatin1Char('\n')))
        return "a name that spans lines";
    // The screen-name answer shares the marker and the line rules.
    const std::optional<QString> resolved = ReplyParser::parseResolveReply(text);
    if (resolved
        && (!reply.recognised || resolved->isEmpty() || !isDigits(*resolved)
            || !text.contains(*resolved)))
        return "a resolved ID that is not digits from a marked reply";
    return problem ? problem : checkNameReply(reply, text);
}

const char *ParserChecks::searchPage(QByteArrayView input)
{
    const char *problem = nullptr;
    const QString page = replyText(input, &problem);
    const NameReply reply = ReplyParser::parseSearchPage(page);
    if (reply.recognised && !page.contains(QLatin1String("class=\"info\""), Qt::CaseInsensitive))
        return "recognised without the info block";
    if (reply.name && *reply.name != reply.name->simplified())
        return "a name that is not simplified";
    return problem ? problem : checkNameReply(reply, page);
}

const char *ParserChecks::multiStatusReply(QByteArrayView input)
{
    const char *problem = nullptr;
    const QString text = replyText(input, &problem);
    const QStringList lines = ReplyParser::parseMultiStatusReply(text);
    if (!text.startsWith(successMarker))
        return lines.isEmpty() ? problem : "statuses from a reply without the marker";
    if (lines.size() != text.count(QLatin1Char('\n')))
        return "not one status per line after the marker";
    if (!lines.isEmpty() && lines.join(QLatin1Char('\n')) != text.section(QLatin1Char('\n'), 1))
        return "statuses differ from the lines";
    return problem;
}

const char *ParserChecks::setCookie(QByteArrayView input)
{
    // Several "set-cookie" fields, one per line, as Latin-1 header values.
    const QStringList values = QString::fromLatin1(input).split(QLatin1Char('\n'));
    const QStringList cookies = Cookies::fromSetCookie(values);
    if (cookies.size() > values.size() + input.count(';'))
        return "more cookies than pieces";
    for (const QString &cookie : cookies) {
        if (cookie != cookie.simplified() || cookie.contains(QLatin1Char(';')))
            return "a cookie that is not one simplified piece";
        const QString test = cookie.toLower();
        if (test.startsWith(QLatin1String("expires")) || test.startsWith(QLatin1String("path"))
            || test.startsWith(QLatin1String("domain")))
            return "an attribute kept as a cookie";
    }
    const QString field = Cookies::field(cookies);
    if (cookies.size() > 1 && field.split(QLatin1String("; ")) != cookies)
        return "the Cookie field does not give the cookies back";
    Cookies::redirectsToLogin(QString::fromLatin1(input));
    return nullptr;
}

const char *ParserChecks::idExtraction(QByteArrayView input)
{
    static const QString socialHost = QStringLiteral("127.0.0.1:8381");
    const QString text = QString::fromUtf8(input);
    const QString id = extractId(text);
    if (!isDigits(id) || !text.contains(id))
        return "an ID that is not digits from the text";
    const IdReading reading = readIdText(text, socialHost);
    if (!isDigits(reading.id) || !text.contains(reading.id))
        return "a reading whose ID is not digits from the text";
    if (!reading.screenName.isEmpty()
        && (!reading.id.isEmpty() || !isScreenNameShaped(reading.screenName)
            || !text.contains(QLatin1Char('/') + reading.screenName)))
        return "a screen name that is not one path segment of the text, or one with an ID";
    const QString lower = text.toLower();
    const bool knownHost = lower.contains(QLatin1String("vk.com"))
        || lower.contains(QLatin1String("vk.ru")) || lower.contains(socialHost);
    if (!knownHost && (reading.id != id || !reading.screenName.isEmpty()))
        return "a text on no known host read otherwise than by the three expressions";
    const IdReading fromClipboard = idFromClipboard(text, QString(), QString(), socialHost);
    if ((!fromClipboard.id.isEmpty() || !fromClipboard.screenName.isEmpty())
        && (fromClipboard.id != reading.id || fromClipboard.screenName != reading.screenName))
        return "the clipboard watch reads the text otherwise than the field";
    return nullptr;
}

const char *ParserChecks::httpResponse(QByteArrayView input)
{
    if (input.isEmpty())
        return nullptr;
    // The first byte says how the reply is cut into socket reads.
    const qsizetype step = uchar(input.front()) + 1;
    const QByteArrayView reply = input.sliced(1);
    const ResponseOutcome whole = parseResponse(reply, qMax<qsizetype>(reply.size(), 1));
    if (whole.body.size() > reply.size() || whole.headersReady > 1)
        return "more body or headers than the reply holds";
    if (parseResponse(reply, step) != whole)
        return "cutting the reply into other reads changes the result";
    return nullptr;
}
