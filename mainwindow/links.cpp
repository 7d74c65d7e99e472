// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "mainwindow/links.h"

#include <QtGlobal>

namespace {

constexpr LinkRow firstSet[linkButtonCount] = {
    { QT_TRANSLATE_NOOP("quorvel", "Photo albums"), ":/images/btn_photo.png", "photos.php?id=" },
    { QT_TRANSLATE_NOOP("quorvel", "Photo with"), ":/images/btn_photowith.png",
        "photos.php?act=user&id=" },
    { QT_TRANSLATE_NOOP("quorvel", "Notes"), ":/images/btn_notes.png", "notes.php?id=" },
    { QT_TRANSLATE_NOOP("quorvel", "Questions"), ":/images/btn_questions.png",
        "questions.php?mid=" },
    { QT_TRANSLATE_NOOP("quorvel", "Friends"), ":/images/btn_friends.png", "friend.php?id=" },
};

constexpr LinkRow secondSetRows[linkButtonCount] = {
    { QT_TRANSLATE_NOOP("quorvel", "Video"), ":/images/btn_video.png", "video.php?id=" },
    { QT_TRANSLATE_NOOP("quorvel", "Video with"), ":/images/btn_videowith.png",
        "video.php?act=tagview&id=" },
    { QT_TRANSLATE_NOOP("quorvel", "Music"), ":/images/btn_music.png", "audio.php?id=" },
    { QT_TRANSLATE_NOOP("quorvel", "Applications"), ":/images/btn_apps.png", "apps.php?mid=" },
    { QT_TRANSLATE_NOOP("quorvel", "Groups"), ":/images/btn_groups.png", "groups.php?id=" },
};

} // namespace

const LinkRow &linkRow(LinkButton button, bool secondSet)
{
    const int index = int(button);
    Q_ASSERT(index >= 0 && index < linkButtonCount);
    return secondSet ? secondSetRows[index] : firstSet[index];
}

QString linkAddress(const ServiceHost &social, LinkButton button, bool secondSet, const QString &id)
{
    return social.httpRoot() + QLatin1String(linkRow(button, secondSet).pagePath) + id;
}
