// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "net/infowire.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

// The request and reply the two servers' handlers see, and helpers they share. The server
// (httpserver.h) fills a Request from the wire and sends the Response back.
namespace HttpSupport {
inline constexpr const char *textCp1251 = InfoWire::contentType;
inline constexpr char htmlCp1251[] = "text/html; charset=windows-1251";
inline constexpr char htmlUtf8[] = "text/html; charset=utf-8";

using Fields = std::vector<std::pair<std::string, std::string>>;

struct Request {
    std::string method;
    std::string target; // as sent, query included
    std::string path; // percent-decoded, without the query
    Fields params; // query keys and values, decoded, in order
    Fields headers; // in order; a name may come more than once (several "Cookie" fields)
    std::string body;
    std::string remoteAddress;
    // The groups of the route's pattern that matched the path; [0] is the whole path.
    std::vector<std::string> matches;

    bool hasParam(const char *key) const;
    // The first value of a query key, or an empty string.
    std::string paramValue(const char *key) const;
};

struct Response {
    int status = 0; // 0: no handler answered
    Fields headers;
    std::string body;
    std::string contentType;

    void addHeader(std::string name, std::string value)
    {
        headers.emplace_back(std::move(name), std::move(value));
    }
};

// Runs on an I/O thread and must never wait.
using Handler = std::function<void(const Request &, Response &)>;
// A handler that may have to wait (for the network's API, for a slow hash). It is first run
// on an I/O thread with mayWait false; there it either answers, or returns false having
// answered and changed nothing, and then runs on a worker with mayWait true, where it must
// answer.
using WaitingHandler = std::function<bool(const Request &, Response &, bool mayWait)>;

// Handlers by method and path; a path pattern is an ECMAScript expression that must match
// the whole path, and its groups land in Request::matches.
class Routes {
public:
    struct Route {
        std::string method;
        std::string literal; // set for a pattern without special characters
        std::regex pattern;
        Handler handler; // one of the two is set
        WaitingHandler waiting;
    };

    void get(const std::string &pattern, Handler handler);
    void post(const std::string &pattern, Handler handler);
    void getMayWait(const std::string &pattern, WaitingHandler handler);
    void postMayWait(const std::string &pattern, WaitingHandler handler);
    // The route for the method and path, with the matches filled in; null for none.
    const Route *find(const std::string &method, Request &request) const;

private:
    void add(Route route, const std::string &pattern);
    std::vector<Route> m_routes;
};

// The log line of one answered request: time, server label, address, method, target with
// passwords blanked out, status and body size. Fields not known are "-".
void logRequest(const std::string &label, const Request &req, int status, std::size_t bodySize);

// Splits a query into decoded keys and values; "+" is a space.
Fields parseQuery(const std::string &query);
std::string decodePercent(const std::string &text, bool plusIsSpace);

void reply(Response &res, int status, const QByteArray &body, const char *contentType);
void redirect(Response &res, const QString &location);

// The first value of a query key, decoded as UTF-8; a null string when the key is absent.
QString param(const Request &req, const char *key);
bool isUserId(const QString &text);
QString cookie(const Request &req, const QString &name);
} // namespace HttpSupport
