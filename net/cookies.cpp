// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/cookies.h"

namespace {

bool isDroppedAttribute(const QString &piece)
{
    const QString test = piece.simplified().toLower();
    return test.startsWith(QLatin1String("expires")) || test.startsWith(QLatin1String("path"))
        || test.startsWith(QLatin1String("domain"));
}

} // namespace

QStringList Cookies::fromSetCookie(const QStringList &setCookieValues)
{
    QStringList cookies;
    for (const QString &value : setCookieValues) {
        for (const QString &piece : value.split(QLatin1Char(';'))) {
            if (!isDroppedAttribute(piece))
                cookies << piece.simplified();
        }
    }
    return cookies;
}

QString Cookies::field(const QStringList &cookies)
{
    return cookies.join(QLatin1String("; "));
}

bool Cookies::redirectsToLogin(const QString &location)
{
    return location.contains(QLatin1String("login.php"));
}
