// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// No user's name is longer. Names are cut to it where they are read: one from a hostile
// server or file can be megabytes, and laying that out keeps the window busy for seconds.
inline constexpr qsizetype maxNameLength = 256;

// The name, cut to maxNameLength characters, never between the halves of a surrogate pair.
inline QString cutName(QString name)
{
    if (name.size() <= maxNameLength)
        return name;
    qsizetype length = maxNameLength;
    if (name.at(length - 1).isHighSurrogate())
        --length;
    name.truncate(length);
    return name;
}
