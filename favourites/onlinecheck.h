// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "mainwindow/preferences.h"

#include <QtGlobal>

// The wait before the periodic check asks about the next favourite: each user once per
// period, but never more than one request every 5 seconds.
inline int onlineCheckInterval(uint periodMinutes, qsizetype listSize)
{
    constexpr int floorMs = 5000;
    int interval = onlinePeriodMs(periodMinutes);
    if (listSize > 0)
        interval = int(interval / listSize);
    return std::max(interval, floorMs);
}
