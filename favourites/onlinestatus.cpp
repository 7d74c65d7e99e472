// The favourites' online lights and the periodic status check.
#include "favourites/onlinecheck.h"
#include "mainwindow/quorvel.h"

#include <QPushButton>
#include <QTreeWidget>

namespace {
constexpr int lightRole = Qt::UserRole;
}

void quorvel::setFavLight(QTreeWidgetItem *item, int code)
{
    static const QIcon lights[] = { QIcon(QStringLiteral(":/images/lightblue.png")),
        QIcon(QStringLiteral(":/images/lightgreen.png")),
        QIcon(QStringLiteral(":/images/lightgray.png")) };
    if (code < 0 || code > 2)
        code = 0;
    item->setIcon(2, lights[code]);
    item->setData(2, lightRole, code);
}

void quorvel::updateFavStatus()
{
    // Only rows whose light changes are touched: a long list answers a reply at once.
    for (int row = 0; row < ui.twFav->topLevelItemCount(); ++row) {
        QTreeWidgetItem *item = ui.twFav->topLevelItem(row);
        const int code = favStatus.value(item->text(1), 0);
        if (item->data(2, lightRole).toInt() != code)
            setFavLight(item, code);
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
    onlineTimer.stop();
    if (prefs.ownLogin && prefs.checkOnlineStatus) {
        if (onlineIndex < favList.size())
            userInfo.requestStatus(favList.at(onlineIndex));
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
