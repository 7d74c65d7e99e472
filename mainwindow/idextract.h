// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// The first user ID in a text: "id=" digits, else "id" digits, else leading digits.
// Empty when there is none.
QString extractId(const QString &text);

// What a typed or copied text brings: an ID, or a screen name to look up, never both.
struct IdReading {
    QString id;
    QString screenName;
};

// A profile link (see profilelink.h) gives its "id" + digits at once, or its screen name,
// which never counts as an ID of its own: "vk.com/david123" is not user 123. Any other text,
// site pages such as "profile.php?id=" among them, is read by extractId.
IdReading readIdText(const QString &text, const QString &socialHost);

// The clipboard watch's reading of one clipboard text: nothing when the text is to be left
// alone (the field's own text, over 1000 characters, an "mp3" address) or brings the current
// ID again.
IdReading idFromClipboard(const QString &clipboardText, const QString &fieldText,
    const QString &currentId, const QString &socialHost);
