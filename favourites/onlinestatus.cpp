// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

// The favourites' online lights and the periodic status check.
#include "favourites/favouriteitem.h"
#include "favourites/onlinecheck.h"
#include "mainwindow/quorvel.h"

#include <QPushButton>
#include <QTreeWidget>

void quorvel::updateFavStatus()
{
    // Only rows whose light changes are redrawn: a long list answers a reply at once.
    for (int row = 0; row < ui.twFav->topLevelItemCount(); ++row) {
        auto *item = static_cast<FavouriteItem *>(ui.twFav->topLevelItem(row));
        item->setLight(favStatus.value(item->id(), 0));
    }
}

void quorvel::onStatusUpdate(const QString &id, bool error, bool online)
{
    favStatus.insert(id, error ? 0 : (online ? 1 : 2));
    updateFavStatus();
}

void quorvel::onMultiStatusUpdate(const QStringList &)
{
}

void quorvel::onOnlineTimer()
{
    takeWorkingList();
    onlineTimer.stop();
    if (prefs.ownLogin && prefs.checkOnlineStatus) {
        if (onlineIndex < favList.size())
            userInfo.requestPeriodicStatus(favList.at(onlineIndex));
        if (++onlineIndex >= favList.size())
            onlineIndex = 0;
        onlineTimer.start(onlineCheckInterval(prefs.onlineStatusPeriod, favList.size()));
        return;
    }
    favStatus.clear();
    updateFavStatus();
    onlineTimer.start(onlineInterval());
}

QString quorvel::markSelectedFavouriteWaiting()
{
    const int row = selectedFavRow();
    if (row < 0)
        return {};
    const QString id = favList.at(row);
    favStatus.insert(id, 0);
    updateFavStatus();
    return id;
}

void quorvel::on_bFavStatus_clicked()
{
    const QString id = markSelectedFavouriteWaiting();
    if (!id.isEmpty())
        userInfo.requestStatus(id);
}

void quorvel::on_bFavRefresh_clicked()
{
    const QString id = markSelectedFavouriteWaiting();
    if (!id.isEmpty())
        userInfo.setUser(id, false);
}
