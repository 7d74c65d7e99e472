// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "net/httpmessage.h"
#include "net/servicehost.h"

// Every request the info client sends, as path, fields and the place it connects to.
// IDs and avatar addresses go into paths as they are.
namespace RequestBuilder {

// Simplified, then every UTF-8 byte but letters, digits and "-._~" as "%XX".
QString percentEncode(const QString &text);

HttpRequest infoName(const ServiceHosts &hosts, const QString &id);
HttpRequest infoAvatar(const ServiceHosts &hosts, const QString &id, const QString &avatarUrl);
HttpRequest ownLoginName(const ServiceHosts &hosts, const QString &id, const QStringList &cookies);
HttpRequest ownLoginAvatar(
    const ServiceHosts &hosts, const QString &avatarUrl, const QStringList &cookies);
// The credentials come already percent-encoded.
HttpRequest login(
    const ServiceHosts &hosts, const QString &encodedEmail, const QString &encodedPassword);
// A screen name of "A-Z a-z 0-9 _ ." only; it goes into the path as it is.
HttpRequest infoResolve(const ServiceHosts &hosts, const QString &screenName);
HttpRequest multiStatus(const ServiceHosts &hosts, const QStringList &ids);

} // namespace RequestBuilder
