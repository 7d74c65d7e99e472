// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// A copied or typed address of one member's page: after trimming, the whole text is an http,
// https or schemeless address on the configured social host or one of the network's public
// hosts, whose path is one segment of 2 to 32 characters from "A-Z a-z 0-9 _ .".
struct ProfileLink {
    enum class Kind { None, UserId, SiteWord, ScreenName };

    Kind kind = Kind::None;
    // The digits of "id" + digits, the site word or the screen name.
    QString value;
};

ProfileLink recogniseProfileLink(const QString &text, const QString &socialHost);

// A page of the site ("feed", "im", anything ending in ".php"), never a member's name.
bool isReservedSiteWord(QStringView segment);
// What a path segment may be: 2 to 32 characters from "A-Z a-z 0-9 _ .".
bool isScreenNameShaped(QStringView segment);
