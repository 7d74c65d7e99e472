// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "services/users/demo/datafiles.h"

#include <functional>

// One of the user pages the program's link buttons open, such as "photos.php?act=user&id=".
struct LinkPage {
    QString script; // "photos.php"
    QString act; // "user", or empty for a page without an "act" key
    QString idKey; // "id" or "mid"
    QString title;

    QString pathFor(const QString &id) const;
};

// The social network's HTML pages, as text to be sent in Windows-1251. Names are escaped.
namespace SocialPages {
const QList<LinkPage> &linkPages();
const LinkPage *findLinkPage(const QString &script, const QString &act);

// The page the program reads a user's name, avatar address and status word from.
QString searchPage(const ServiceUser &user, bool online, const QString &avatarAddress);
QString searchNotFound(const QString &id);
QString userPage(const LinkPage &page, const ServiceUser &user, bool online);
QString homePage(
    const QList<ServiceUser> &users, const std::function<bool(const ServiceUser &)> &online);
QString loginPage(bool failed);
QString errorPage(int status, const QString &message);
} // namespace SocialPages
