// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pictures.h"

namespace {

// Sizes are at 1x; main also renders each entry at double the size with an @2x name.
constexpr QSize titleButton(30, 31);
constexpr QSize linkIcon(48, 48);
constexpr QSize smallIcon(20, 20);
constexpr QSize light(12, 12);

// Each entry's size must match the coordinates its paint function draws in; for example, the
// frame, splash and no-photo functions use the same sizes internally. The 64-by-64 app icon entry
// matches the 64-unit design that main scales for icons. Entries are written in table order.
constexpr Picture table[] = {
    { "vkframe.png", { 293, 337 }, paintFrame },
    { "vkicon.png", { 64, 64 }, paintAppIcon },
    { "splash.png", { 431, 300 }, paintSplash },
    { "nophoto.png", { 100, 134 }, paintNoPhoto },
    { "btn_config.png", titleButton, paintTitleConfig },
    { "btn_min.png", titleButton, paintTitleMinimize },
    { "btn_close.png", titleButton, paintTitleClose },
    { "btn_about.png", titleButton, paintTitleAbout },
    { "btn_photo.png", linkIcon, paintLinkPhoto },
    { "btn_photowith.png", linkIcon, paintLinkPhotoWith },
    { "btn_notes.png", linkIcon, paintLinkNotes },
    { "btn_questions.png", linkIcon, paintLinkQuestions },
    { "btn_friends.png", linkIcon, paintLinkFriends },
    { "btn_video.png", linkIcon, paintLinkVideo },
    { "btn_videowith.png", linkIcon, paintLinkVideoWith },
    { "btn_music.png", linkIcon, paintLinkMusic },
    { "btn_apps.png", linkIcon, paintLinkApps },
    { "btn_groups.png", linkIcon, paintLinkGroups },
    { "btn_funcpressed.png", linkIcon, paintFuncPressed },
    { "btn_func.png", smallIcon, paintSmallFunc },
    { "btn_info.png", smallIcon, paintSmallInfo },
    { "btn_plus.png", smallIcon, paintSmallPlus },
    { "btn_minus.png", smallIcon, paintSmallMinus },
    { "btn_new.png", smallIcon, paintSmallNew },
    { "btn_load.png", smallIcon, paintSmallLoad },
    { "btn_save.png", smallIcon, paintSmallSave },
    { "btn_up.png", smallIcon, paintSmallUp },
    { "btn_down.png", smallIcon, paintSmallDown },
    { "btn_refresh.png", smallIcon, paintSmallRefresh },
    { "btn_status.png", smallIcon, paintSmallStatus },
    { "lightblue.png", light, paintLightBlue },
    { "lightgreen.png", light, paintLightGreen },
    { "lightgray.png", light, paintLightGray },
};

} // namespace

std::span<const Picture> pictures()
{
    // The span views the static table, so it stays valid for the whole run.
    return table;
}
