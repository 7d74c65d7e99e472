// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

#include <httplib.h>

// Small helpers the two servers share on top of cpp-httplib.
namespace HttpSupport {
inline constexpr char textCp1251[] = "text/plain; charset=windows-1251";
inline constexpr char htmlCp1251[] = "text/html; charset=windows-1251";
inline constexpr char htmlUtf8[] = "text/html; charset=utf-8";

// Answers, logging and limits common to both servers; label names the server in the log.
void configure(httplib::Server &server, const std::string &label, int threads);
// The library listens with a backlog of 5, so a burst of new connections waits a second for
// a retried handshake; this raises the backlog of the socket listening on the port.
void widenBacklog(int port);

void reply(httplib::Response &res, int status, const QByteArray &body, const char *contentType);
void redirect(httplib::Response &res, const QString &location);

// The first value of a query key, decoded as UTF-8; a null string when the key is absent.
QString param(const httplib::Request &req, const char *key);
bool isUserId(const QString &text);
QString cookie(const httplib::Request &req, const QString &name);
} // namespace HttpSupport
