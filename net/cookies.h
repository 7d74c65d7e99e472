// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

namespace Cookies {

// The cookie pieces of "set-cookie" values in field order, without the "expires", "path"
// and "domain" attributes, each white-space simplified; empty pieces are kept.
QStringList fromSetCookie(const QStringList &setCookieValues);

// The value of the "Cookie" field sent with the own-login requests.
QString field(const QStringList &cookies);

// True when a "location" value sends the client back to the login page.
bool redirectsToLogin(const QString &location);

} // namespace Cookies
