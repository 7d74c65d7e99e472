// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "net/servicehost.h"

#include <QString>

// The five link buttons, left to right.
enum class LinkButton { Photo, PhotoWith, Notes, Questions, Friends };
inline constexpr int linkButtonCount = 5;

// One button in one link set. The tooltip is untranslated (context "quorvel").
struct LinkRow {
    const char *tooltip;
    const char *icon;
    const char *pagePath;
};

const LinkRow &linkRow(LinkButton button, bool secondSet);

// The page of a user that a button opens: the social network's root, the page path, the ID.
QString linkAddress(
    const ServiceHost &social, LinkButton button, bool secondSet, const QString &id);
