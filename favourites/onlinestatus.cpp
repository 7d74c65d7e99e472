// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

// The favourites' online lights, the periodic status check and the online notices.
#include "favourites/favouriteitem.h"
#include "favourites/onlinecheck.h"
#include "mainwindow/quorvel.h"
#include "net/httpinfo.h"
#include "net/infowire.h"

#include "buildconfig.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

namespace {

constexpr qint64 noticeSpacingMs = 10 * 60 * 1000;

} // namespace

bool quorvel::checksWholeList() const
{
    return prefs.useInfo && prefs.checkOnlineStatus && !usesOwnLogin(prefs);
}

qint64 quorvel::lightLifetime() const
{
    return 2 * onlineCheckRound(prefs.onlineStatusPeriod, favList.size(), !checksWholeList());
}

int quorvel::shownLight(const QString &id, qint64 now) const
{
    const FavState state = favStatus.value(id);
    return state.code != 0 && now - state.at <= lightLifetime() ? state.code : 0;
}

void quorvel::updateFavStatus()
{
    // Only rows whose light changes are redrawn: a long list answers a reply at once. Once
    // many change (a whole-list reply), the rest change quietly and the view is redrawn once.
    constexpr int rowsRedrawnAlone = 64;
    const qint64 now = LightClock::now();
    const qint64 lifetime = lightLifetime();
    int redrawn = 0;
    for (int row = 0; row < ui.twFav->topLevelItemCount(); ++row) {
        auto *item = static_cast<FavouriteItem *>(ui.twFav->topLevelItem(row));
        const auto state = favStatus.constFind(item->id());
        const bool known = state != favStatus.cend();
        if (item->setState(known ? state->code : 0, known ? state->at : 0,
                known && now - state->at > lifetime, redrawn >= rowsRedrawnAlone))
            ++redrawn;
    }
    if (redrawn > rowsRedrawnAlone)
        ui.twFav->viewport()->update();
    updateTrayToolTip();
}

void quorvel::setFavState(const QString &id, int code, qint64 now, quint32 reply)
{
    int before = 0;
    const auto state = favStatus.find(id);
    if (state != favStatus.end()) {
        if (now - state->at <= lightLifetime())
            before = state->code;
        *state = { code, now, reply };
    } else {
        // `id` may borrow a reply line's characters: the key kept is a copy of its own.
        favStatus.insert(QString(id.constData(), id.size()), { code, now, reply });
    }
    if (before == 2 && code == 1)
        noticeIfOnline(QString(id.constData(), id.size()), before, code, now);
}

void quorvel::onStatusUpdate(const QString &id, bool error, bool online)
{
    setFavState(id, error ? 0 : (online ? 1 : 2), LightClock::now());
    if (!error)
        takeName(id);
    updateFavStatus();
}

void quorvel::takeName(const QString &id)
{
    const auto listed = favNames.find(id);
    if (listed == favNames.end() || !listed->isEmpty())
        return;
    const QString name = userInfo.client()->names.value(id);
    if (name.isEmpty())
        return;
    *listed = name;
    favChanged = true;
    for (int row = 0; row < ui.twFav->topLevelItemCount(); ++row) {
        auto *item = static_cast<FavouriteItem *>(ui.twFav->topLevelItem(row));
        if (item->id() == id)
            item->setName(name);
    }
}

void quorvel::onMultiStatusUpdate(const QStringList &idlist)
{
    // Thousands of lines: nothing is copied but the IDs not seen before.
    const qint64 now = LightClock::now();
    if (++replySerial == 0)
        ++replySerial;
    for (const QString &line : idlist) {
        const qsizetype equals = line.indexOf(QLatin1Char(InfoWire::idSeparator));
        if (equals <= 0)
            continue;
        const QString id = QString::fromRawData(line.constData(), equals);
        // The first line about a user counts, as in the info window.
        const auto known = favStatus.constFind(id);
        if (known != favStatus.cend() && known->reply == replySerial)
            continue;
        QStringView word = QStringView(line).mid(equals + 1);
        if (const qsizetype end = word.indexOf(QLatin1Char(InfoWire::idSeparator)); end >= 0)
            word = word.left(end);
        word = word.trimmed();
        int code = 0;
        if (word.compare(QLatin1String(InfoWire::online), Qt::CaseInsensitive) == 0)
            code = 1;
        else if (word.compare(QLatin1String(InfoWire::offline), Qt::CaseInsensitive) == 0)
            code = 2;
        setFavState(id, code, now, replySerial);
    }
    // Asked about and not answered (or the request failed): no state.
    for (const QString &id : std::as_const(batchPart)) {
        const auto known = favStatus.constFind(id);
        if (known == favStatus.cend() || known->reply != replySerial)
            setFavState(id, 0, now, replySerial);
    }
    batchPart.clear();
    updateFavStatus();
    sendNextBatchPart();
}

void quorvel::sendNextBatchPart()
{
    if (batchParts.isEmpty() || !batchPart.isEmpty())
        return;
    batchPart = batchParts.takeFirst();
    userInfo.requestMultiStatus(batchPart);
}

void quorvel::onOnlineTimer()
{
    takeWorkingList();
    onlineTimer.stop();
    if (checksWholeList()) {
        // A round still running (a slow server) goes on; the next starts a period later.
        if (!isBatchRunning()) {
            batchParts = MultiStatus::splitIntoParts(favList);
            sendNextBatchPart();
        }
        updateFavStatus();
        onlineTimer.start(onlineInterval());
        return;
    }
    if (usesOwnLogin(prefs) && prefs.checkOnlineStatus) {
        // The user's own lookup comes first: the check waits for the next tick.
        if (!userInfo.isLookupInFlight()) {
            if (onlineIndex < favList.size())
                userInfo.requestPeriodicStatus(favList.at(onlineIndex));
            if (++onlineIndex >= favList.size())
                onlineIndex = 0;
        }
        updateFavStatus();
        onlineTimer.start(onlineCheckInterval(prefs.onlineStatusPeriod, favList.size()));
        return;
    }
    favStatus.clear();
    updateFavStatus();
    onlineTimer.start(onlineInterval());
}

void quorvel::noticeIfOnline(const QString &id, int before, int after, qint64 now)
{
    // Only from gray: a start, where every light comes from blue, raises none.
    if (before != 2 || after != 1 || !prefs.notifyOnline.contains(id))
        return;
    const auto last = lastNotice.constFind(id);
    if (last != lastNotice.cend() && now - *last < noticeSpacingMs)
        return;
    lastNotice.insert(id, now);
    const QString name = favNames.value(id);
    const QString text = tr("%1 is online").arg(name.isEmpty() ? id : name);
    noticeUserId = id;
    trayIcon->showMessage(QStringLiteral("Quorvel"), text, QSystemTrayIcon::Information, 10000);
    emit onlineNotice(id, text);
}

void quorvel::onNoticeClicked()
{
    if (noticeUserId.isEmpty())
        return;
    const QString id = noticeUserId;
    takeWorkingList();
    if (!isVisible())
        showWins();
    if (id != currentId)
        ui.leID->setText(id);
    if (!userInfo.isVisible()) {
        userInfo.move(userInfo.posX, userInfo.posY);
        userInfo.showNormal();
        prefs.infoVisible = true;
    }
    if (prefs.useInfo && userInfo.shownUser() != id)
        userInfo.setUser(id, true);
}

std::unique_ptr<QMenu> quorvel::favouriteMenu(const QString &id)
{
    auto menu = std::make_unique<QMenu>();
    QAction *notice = menu->addAction(tr("Tell me when online"));
    notice->setCheckable(true);
    notice->setChecked(prefs.notifyOnline.contains(id));
    connect(notice, &QAction::toggled, this, [this, id](bool on) { setOnlineNotice(id, on); });
    return menu;
}

void quorvel::onFavContextMenu(const QPoint &pos)
{
    const QTreeWidgetItem *item = ui.twFav->itemAt(pos);
    if (!item)
        return;
    const std::unique_ptr<QMenu> menu = favouriteMenu(item->text(1));
    menu->exec(ui.twFav->viewport()->mapToGlobal(pos));
}

void quorvel::setOnlineNotice(const QString &id, bool on)
{
    if (id.isEmpty() || prefs.notifyOnline.contains(id) == on)
        return;
    if (on)
        prefs.notifyOnline.append(id);
    else
        prefs.notifyOnline.removeAll(id);
    // Kept at once: a mark is a small thing to lose to a crash.
    saveSettings();
}

QString quorvel::trayToolTip() const
{
    return trayIcon->toolTip();
}

void quorvel::updateTrayToolTip()
{
    QString text;
    if (favList.isEmpty()) {
        text = tr("Quorvel ") + QLatin1String(BuildConfig::versionText);
    } else {
        int online = 0;
        for (int row = 0; row < ui.twFav->topLevelItemCount(); ++row) {
            if (static_cast<const FavouriteItem *>(ui.twFav->topLevelItem(row))->light() == 1)
                ++online;
        }
        text = tr("Quorvel: %1 of %n favourites online", nullptr, int(favList.size())).arg(online);
    }
    if (usesOwnLogin(prefs) && userInfo.client()->isLoginRefused())
        text += QLatin1Char('\n') + tr("The network refused the login; it is tried again later.");
    // The tray may be across D-Bus: only a change is sent.
    if (trayIcon->toolTip() != text)
        trayIcon->setToolTip(text);
}

QString quorvel::markSelectedFavouriteWaiting()
{
    const int row = selectedFavRow();
    if (row < 0)
        return {};
    const QString id = favList.at(row);
    favStatus.insert(id, { 0, LightClock::now(), 0 });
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
