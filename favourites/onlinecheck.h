// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "mainwindow/preferences.h"

#include <QList>
#include <QStringList>
#include <QtGlobal>

#include <functional>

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

// How long one round of the periodic check takes: the period, or longer where the one-user
// check's 5-second floor stretches it. A light is current for two rounds.
qint64 onlineCheckRound(uint periodMinutes, qsizetype listSize, bool oneUserPerTick);

namespace MultiStatus {

// The longest request line ("GET /vkmulti.php?idlist=... HTTP/1.1") a batch part may have, and
// the most IDs one part asks about (what the info server takes in one request).
inline constexpr qsizetype maxRequestLine = 8 * 1024;
inline constexpr qsizetype maxIdsPerPart = 1000;

// The IDs of a list worth asking about (all ASCII digits, each once, in list order), cut into
// parts whose request lines stay within the limits.
QList<QStringList> splitIntoParts(
    const QStringList &ids, qsizetype maxLine = maxRequestLine, qsizetype maxIds = maxIdsPerPart);
// The request line a part is sent with.
qsizetype requestLineLength(const QStringList &part);

} // namespace MultiStatus

// Milliseconds on a clock that never goes back: when a light was last set, how old it is, when
// a notice was last raised. Tests set their own.
namespace LightClock {
using Clock = std::function<qint64()>;
qint64 now();
void set(Clock clock);
} // namespace LightClock
