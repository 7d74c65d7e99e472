// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QSize>

#include <span>

class QPainter;

// One picture of the program: its file name, its size in pixels and the function that
// paints it in those pixel coordinates (the caller scales the painter for @2x).
struct Picture {
    const char *fileName;
    QSize size;
    void (*paint)(QPainter &);
};

std::span<const Picture> pictures();

void paintFrame(QPainter &p);
void paintSplash(QPainter &p);
void paintAppIcon(QPainter &p);
void paintNoPhoto(QPainter &p);
void paintLightBlue(QPainter &p);
void paintLightGreen(QPainter &p);
void paintLightGray(QPainter &p);

void paintTitleConfig(QPainter &p);
void paintTitleMinimize(QPainter &p);
void paintTitleClose(QPainter &p);
void paintTitleAbout(QPainter &p);

void paintLinkPhoto(QPainter &p);
void paintLinkPhotoWith(QPainter &p);
void paintLinkNotes(QPainter &p);
void paintLinkQuestions(QPainter &p);
void paintLinkFriends(QPainter &p);
void paintLinkVideo(QPainter &p);
void paintLinkVideoWith(QPainter &p);
void paintLinkMusic(QPainter &p);
void paintLinkApps(QPainter &p);
void paintLinkGroups(QPainter &p);
void paintFuncPressed(QPainter &p);

void paintSmallFunc(QPainter &p);
void paintSmallInfo(QPainter &p);
void paintSmallPlus(QPainter &p);
void paintSmallMinus(QPainter &p);
void paintSmallNew(QPainter &p);
void paintSmallLoad(QPainter &p);
void paintSmallSave(QPainter &p);
void paintSmallUp(QPainter &p);
void paintSmallDown(QPainter &p);
void paintSmallRefresh(QPainter &p);
void paintSmallStatus(QPainter &p);
