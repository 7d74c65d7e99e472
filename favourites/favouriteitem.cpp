// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "favourites/favouriteitem.h"

#include "favourites/onlinecheck.h"
#include "resources/picture.h"

#include <QCoreApplication>
#include <QIcon>

namespace {

int knownLight(int code)
{
    return code >= 0 && code <= 2 ? code : 0;
}

const QIcon &lightIcon(int code)
{
    static const QIcon lights[] = { loadIcon(QStringLiteral(":/images/lightblue.png")),
        loadIcon(QStringLiteral(":/images/lightgreen.png")),
        loadIcon(QStringLiteral(":/images/lightgray.png")) };
    return lights[code];
}

} // namespace

FavouriteItem::FavouriteItem(int number, const QString &id, const QString &name, int light)
    : QTreeWidgetItem(UserType)
    , number(number)
    , userId(id)
    , userName(name)
    , lightCode(knownLight(light))
    , stateCode(lightCode)
{
}

QVariant FavouriteItem::data(int column, int role) const
{
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        switch (column) {
        case 0:
            return QString::number(number);
        case 1:
            return userId;
        case 2:
            return userName;
        default:
            break;
        }
    } else if (role == Qt::DecorationRole && column == 2) {
        return lightIcon(lightCode);
    } else if (role == Qt::ToolTipRole && column == 2) {
        // Made as it is shown: the age is the one of that moment.
        return stateText(stateCode, checkedAt, outOfDate, LightClock::now());
    }
    return QTreeWidgetItem::data(column, role);
}

bool FavouriteItem::setLight(int code, bool quiet)
{
    code = knownLight(code);
    if (code == lightCode)
        return false;
    lightCode = code;
    if (!quiet)
        emitDataChanged();
    return true;
}

bool FavouriteItem::setState(int code, qint64 time, bool old, bool quiet)
{
    stateCode = knownLight(code);
    checkedAt = time;
    outOfDate = old && stateCode != 0;
    return setLight(outOfDate ? 0 : stateCode, quiet);
}

void FavouriteItem::setName(const QString &name)
{
    if (name == userName)
        return;
    userName = name;
    emitDataChanged();
}

QString FavouriteItem::ageText(qint64 milliseconds)
{
    const qint64 seconds = std::max<qint64>(milliseconds, 0) / 1000;
    if (seconds < 60)
        return QCoreApplication::translate("quorvel", "%1 s").arg(seconds);
    if (seconds < 3600)
        return QCoreApplication::translate("quorvel", "%1 min").arg(seconds / 60);
    return QCoreApplication::translate("quorvel", "%1 h").arg(seconds / 3600);
}

QString FavouriteItem::stateText(int code, qint64 time, bool old, qint64 now)
{
    if (code != 1 && code != 2)
        return QCoreApplication::translate("quorvel", "no state yet");
    const QString age = ageText(now - time);
    const bool online = code == 1;
    if (old) {
        return online
            ? QCoreApplication::translate("quorvel", "out of date: online, checked %1 ago").arg(age)
            : QCoreApplication::translate("quorvel", "out of date: offline, checked %1 ago")
                  .arg(age);
    }
    return online ? QCoreApplication::translate("quorvel", "online, checked %1 ago").arg(age)
                  : QCoreApplication::translate("quorvel", "offline, checked %1 ago").arg(age);
}
