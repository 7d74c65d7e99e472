// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "httpsupport.h"

#include <QDateTime>

#include <algorithm>
#include <cstdio>
#include <mutex>

#include <netinet/in.h>
#include <sys/socket.h>

namespace {

constexpr std::size_t maxLoggedTarget = 200;
constexpr std::size_t maxBody = 64 * 1024;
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

void logRequest(const std::string &label, const httplib::Request &req, const httplib::Response &res)
{
    static std::mutex mutex;
    const QByteArray time = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toLatin1();
    std::lock_guard lock(mutex);
    std::printf("%s %s %s %s %s %d %zu\n", time.constData(), label.c_str(),
        printable(req.remote_addr).c_str(), printable(req.method).c_str(),
        printable(redacted(req.target)).c_str(), res.status, res.body.size());
    std::fflush(stdout);
}

} // namespace

void HttpSupport::configure(httplib::Server &server, const std::string &label, int threads)
{
    server.new_task_queue = [threads] { return new httplib::ThreadPool(std::size_t(threads)); };
    server.set_payload_max_length(maxBody);
    // Small replies on kept-alive connections would otherwise wait for delayed acknowledgements.
    server.set_tcp_nodelay(true);
    server.set_keep_alive_max_count(1000);
    server.set_logger([label](const httplib::Request &req, const httplib::Response &res) {
        logRequest(label, req, res);
    });
    server.set_error_handler([](const httplib::Request &, httplib::Response &res) {
        if (res.body.empty())
            res.set_content("Error " + std::to_string(res.status) + "\n", "text/plain");
    });
    server.set_exception_handler(
        [](const httplib::Request &, httplib::Response &res, std::exception_ptr) {
            res.status = 500;
            res.set_content("Error 500\n", "text/plain");
        });
}

void HttpSupport::widenBacklog(int port)
{
    constexpr int backlog = 1024;
    constexpr int maxDescriptor = 1024;
    for (int fd = 3; fd < maxDescriptor; ++fd) {
        int listening = 0;
        socklen_t size = sizeof listening;
        sockaddr_in address {};
        socklen_t addressSize = sizeof address;
        if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) == 0 && listening
            && getsockname(fd, reinterpret_cast<sockaddr *>(&address), &addressSize) == 0
            && address.sin_family == AF_INET && ntohs(address.sin_port) == port)
            listen(fd, backlog);
    }
}

void HttpSupport::reply(
    httplib::Response &res, int status, const QByteArray &body, const char *contentType)
{
    res.status = status;
    res.set_content(body.constData(), std::size_t(body.size()), contentType);
}

void HttpSupport::redirect(httplib::Response &res, const QString &location)
{
    res.status = 302;
    res.set_header("Location", location.toStdString());
    res.set_content("", "text/html");
}

QString HttpSupport::param(const httplib::Request &req, const char *key)
{
    if (!req.has_param(key))
        return {};
    const std::string value = req.get_param_value(key);
    return QString::fromUtf8(value.data(), qsizetype(value.size()));
}

bool HttpSupport::isUserId(const QString &text)
{
    return !text.isEmpty() && text.size() <= maxIdLength
        && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return isAsciiDigit(c); });
}

QString HttpSupport::cookie(const httplib::Request &req, const QString &name)
{
    const std::size_t fields = req.get_header_value_count("Cookie");
    for (std::size_t i = 0; i < fields; ++i) {
        const QString header = QString::fromStdString(req.get_header_value("Cookie", i));
        for (const QString &piece : header.split(QLatin1Char(';'))) {
            const qsizetype equals = piece.indexOf(QLatin1Char('='));
            if (equals > 0 && piece.left(equals).trimmed() == name)
                return piece.mid(equals + 1).trimmed();
        }
    }
    return {};
}
