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

// Which clipboard the watch reads where the compositor's clipboard is seen as well as Qt's:
// the newer copy wins. On XWayland an X11 program's copy, the program's own among them, may
// reach the compositor late or never, and X11 programs are handed the compositor's contents
// again whenever an X11 window takes the focus: contents the compositor already gave are no
// newer copy.
class ClipboardChoice {
public:
    // The compositor's clipboard has new contents.
    void compositorChanged() { compositorNewer = true; }
    // Qt's clipboard has new contents, with the compositor's text as it is now.
    void platformChanged(const QString &platformText, const QString &compositorText);
    QString text(const QString &compositorText) const
    {
        return compositorNewer ? compositorText : platformText;
    }

private:
    bool compositorNewer = true;
    QString platformText;
};
