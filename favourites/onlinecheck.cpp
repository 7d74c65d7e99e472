// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "favourites/onlinecheck.h"

#include <QElapsedTimer>
#include <QSet>

namespace {

constexpr qsizetype lineStart = sizeof("GET /vkmulti.php?idlist=") - 1;
constexpr qsizetype lineEnd = sizeof(" HTTP/1.1") - 1;

bool isUserId(const QString &id)
{
    if (id.isEmpty())
        return false;
    for (const QChar c : id) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

LightClock::Clock &clockOverride()
{
    static LightClock::Clock current;
    return current;
}

} // namespace

qint64 onlineCheckRound(uint periodMinutes, qsizetype listSize, bool oneUserPerTick)
{
    const qint64 period = onlinePeriodMs(periodMinutes);
    if (!oneUserPerTick || listSize <= 0)
        return period;
    return std::max(period, qint64(onlineCheckInterval(periodMinutes, listSize)) * listSize);
}

qsizetype MultiStatus::requestLineLength(const QStringList &part)
{
    qsizetype length = lineStart + lineEnd;
    for (const QString &id : part)
        length += id.size();
    return length + std::max<qsizetype>(part.size() - 1, 0);
}

QList<QStringList> MultiStatus::splitIntoParts(
    const QStringList &ids, qsizetype maxLine, qsizetype maxIds)
{
    QList<QStringList> parts;
    QSet<QString> seen;
    seen.reserve(ids.size());
    QStringList part;
    qsizetype length = lineStart + lineEnd;
    for (const QString &id : ids) {
        // Goes into the address as it is: anything but digits would change the request.
        if (!isUserId(id) || seen.contains(id))
            continue;
        seen.insert(id);
        // An ID too long for a line of its own cannot be asked about.
        if (lineStart + lineEnd + id.size() > maxLine)
            continue;
        const qsizetype added = id.size() + (part.isEmpty() ? 0 : 1);
        if (!part.isEmpty() && (length + added > maxLine || part.size() >= maxIds)) {
            parts.append(part);
            part.clear();
            length = lineStart + lineEnd;
        }
        length += id.size() + (part.isEmpty() ? 0 : 1);
        part.append(id);
    }
    if (!part.isEmpty())
        parts.append(part);
    return parts;
}

qint64 LightClock::now()
{
    if (const Clock &set = clockOverride())
        return set();
    QElapsedTimer timer;
    timer.start();
    return timer.msecsSinceReference();
}

void LightClock::set(Clock replacement)
{
    clockOverride() = std::move(replacement);
}
