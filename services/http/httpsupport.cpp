// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/http/httpsupport.h"

#include <QDateTime>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <mutex>

#include <unistd.h>

namespace {

constexpr std::size_t maxLoggedTarget = 200;
constexpr qsizetype maxIdLength = 64;

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The request target with the value of every "pass" parameter blanked out: a log must never
// hold a password.
std::string redacted(const std::string &target)
{
    const std::size_t query = target.find('?');
    if (query == std::string::npos)
        return target;
    std::string out = target.substr(0, query + 1);
    std::size_t start = query + 1;
    while (true) {
        const std::size_t end = std::min(target.find('&', start), target.size());
        const std::string pair = target.substr(start, end - start);
        const std::size_t equals = pair.find('=');
        const QByteArray key
            = QByteArray::fromPercentEncoding(QByteArray::fromStdString(pair.substr(0, equals)));
        out += equals != std::string::npos && key == "pass" ? pair.substr(0, equals) + "=***"
                                                            : pair;
        if (end == target.size())
            return out;
        out += '&';
        start = end + 1;
    }
}

std::string printable(const std::string &text)
{
    if (text.empty())
        return "-";
    std::string out = text.substr(0, maxLoggedTarget);
    for (char &c : out) {
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
            c = '?';
    }
    return text.size() > maxLoggedTarget ? out + "..." : out;
}

} // namespace

bool HttpSupport::Request::hasParam(const char *key) const
{
    return std::any_of(
        params.cbegin(), params.cend(), [key](const auto &field) { return field.first == key; });
}

std::string HttpSupport::Request::paramValue(const char *key) const
{
    const auto found = std::find_if(
        params.cbegin(), params.cend(), [key](const auto &field) { return field.first == key; });
    return found == params.cend() ? std::string() : found->second;
}

void HttpSupport::Routes::get(const std::string &pattern, Handler handler)
{
    add({ "GET", {}, {}, std::move(handler), {} }, pattern);
}

void HttpSupport::Routes::post(const std::string &pattern, Handler handler)
{
    add({ "POST", {}, {}, std::move(handler), {} }, pattern);
}

void HttpSupport::Routes::getMayWait(const std::string &pattern, WaitingHandler handler)
{
    add({ "GET", {}, {}, {}, std::move(handler) }, pattern);
}

void HttpSupport::Routes::postMayWait(const std::string &pattern, WaitingHandler handler)
{
    add({ "POST", {}, {}, {}, std::move(handler) }, pattern);
}

void HttpSupport::Routes::add(Route route, const std::string &pattern)
{
    if (pattern.find_first_of("\\()[]{}|+*?^$") == std::string::npos)
        route.literal = pattern;
    else
        route.pattern = std::regex(pattern);
    m_routes.push_back(std::move(route));
}

const HttpSupport::Routes::Route *HttpSupport::Routes::find(
    const std::string &method, Request &request) const
{
    for (const Route &route : m_routes) {
        if (route.method != method)
            continue;
        if (!route.literal.empty()) {
            if (route.literal == request.path) {
                request.matches = { request.path };
                return &route;
            }
            continue;
        }
        std::smatch match;
        if (std::regex_match(request.path, match, route.pattern)) {
            request.matches.assign(match.begin(), match.end());
            return &route;
        }
    }
    return nullptr;
}

void HttpSupport::logRequest(
    const std::string &label, const Request &req, int status, std::size_t bodySize)
{
    // The time text changes once a second; each thread keeps its own.
    thread_local qint64 second = -1;
    thread_local QByteArray time;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (now.toSecsSinceEpoch() != second) {
        second = now.toSecsSinceEpoch();
        time = now.toString(Qt::ISODate).toLatin1();
    }
    const std::string line = time.toStdString() + ' ' + label + ' ' + printable(req.remoteAddress)
        + ' ' + printable(req.method) + ' ' + printable(redacted(req.target)) + ' '
        + std::to_string(status) + ' ' + std::to_string(bodySize) + '\n';
    // One write per line and no lock: lines from the I/O threads never mix, and a thread that
    // is descheduled while logging holds up no other.
    static std::once_flag flushed;
    std::call_once(flushed, [] { std::fflush(stdout); });
    std::size_t written = 0;
    while (written < line.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, line.data() + written, line.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        written += std::size_t(n);
    }
}

std::string HttpSupport::decodePercent(const std::string &text, bool plusIsSpace)
{
    QByteArray bytes = QByteArray::fromStdString(text);
    if (plusIsSpace)
        bytes.replace('+', ' ');
    return QByteArray::fromPercentEncoding(bytes).toStdString();
}

HttpSupport::Fields HttpSupport::parseQuery(const std::string &query)
{
    Fields fields;
    std::size_t start = 0;
    while (start <= query.size()) {
        const std::size_t end = std::min(query.find('&', start), query.size());
        const std::string pair = query.substr(start, end - start);
        if (!pair.empty()) {
            const std::size_t equals = pair.find('=');
            fields.emplace_back(decodePercent(pair.substr(0, equals), true),
                equals == std::string::npos ? std::string()
                                            : decodePercent(pair.substr(equals + 1), true));
        }
        start = end + 1;
    }
    return fields;
}

void HttpSupport::reply(Response &res, int status, const QByteArray &body, const char *contentType)
{
    res.status = status;
    res.body.assign(body.constData(), std::size_t(body.size()));
    res.contentType = contentType;
}

void HttpSupport::redirect(Response &res, const QString &location)
{
    res.status = 302;
    res.addHeader("Location", location.toStdString());
    res.body.clear();
    res.contentType = "text/html";
}

QString HttpSupport::param(const Request &req, const char *key)
{
    if (!req.hasParam(key))
        return {};
    const std::string value = req.paramValue(key);
    return QString::fromUtf8(value.data(), qsizetype(value.size()));
}

bool HttpSupport::isUserId(const QString &text)
{
    return !text.isEmpty() && text.size() <= maxIdLength
        && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return isAsciiDigit(c); });
}

QString HttpSupport::cookie(const Request &req, const QString &name)
{
    for (const auto &[field, value] : req.headers) {
        if (QByteArray::fromStdString(field).compare("Cookie", Qt::CaseInsensitive) != 0)
            continue;
        const QString header = QString::fromStdString(value);
        for (const QString &piece : header.split(QLatin1Char(';'))) {
            const qsizetype equals = piece.indexOf(QLatin1Char('='));
            if (equals > 0 && piece.left(equals).trimmed() == name)
                return piece.mid(equals + 1).trimmed();
        }
    }
    return {};
}
