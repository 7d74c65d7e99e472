// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

// The favourites list: the tree that mirrors it and every edit of it.
#include "favourites/columnfit.h"
#include "favourites/favouriteitem.h"
#include "mainwindow/dialogs.h"
#include "mainwindow/quorvel.h"
#include "net/httpinfo.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

void quorvel::updateFav()
{
    ui.twFav->setUpdatesEnabled(false);
    const QSignalBlocker blocker(ui.twFav);
    ui.twFav->clear();
    ui.bDeleteFav->setEnabled(false);
    ui.bFavMinus->setEnabled(false);

    QList<QTreeWidgetItem *> items;
    items.reserve(favList.size());
    for (qsizetype i = 0; i < favList.size(); ++i) {
        const QString &id = favList.at(i);
        items.append(
            new FavouriteItem(int(i + 1), id, favNames.value(id), favStatus.value(id).code));
    }
    ui.twFav->addTopLevelItems(items);
    fitColumnToText(ui.twFav, 0);
    fitColumnToText(ui.twFav, 1);
    ui.twFav->setUpdatesEnabled(true);

    updateFavStatus();
    ui.bFavNew->setEnabled(!favList.isEmpty());
    ui.bFavSave->setEnabled(!favList.isEmpty());
}

int quorvel::selectedFavRow() const
{
    const QList<QTreeWidgetItem *> selected = ui.twFav->selectedItems();
    if (selected.isEmpty())
        return -1;
    const int row = ui.twFav->indexOfTopLevelItem(selected.first());
    return row < favList.size() ? row : -1;
}

void quorvel::on_bAddFav_clicked()
{
    takeWorkingList();
    const QString id = currentId;
    if (id.isEmpty())
        return;
    const HttpInfo *client = userInfo.client();
    const bool listed = favList.contains(id);
    if (!listed)
        favList.append(id);
    if (!listed || prefs.useInfo) {
        // An unknown name is the empty one, not a null one: the file tells the two apart.
        const QString name = client->names.value(id, QLatin1String(""));
        favNames.insert(id, prefs.useInfo ? name : QString(QLatin1String("")));
        favAvatars.insert(id, prefs.useInfo ? client->avatars.value(id) : Avatar());
    }
    favChanged = true;
    updateFav();
}

void quorvel::on_bFavPlus_clicked()
{
    on_bAddFav_clicked();
}

void quorvel::on_bDeleteFav_clicked()
{
    takeWorkingList();
    const int row = selectedFavRow();
    if (row < 0)
        return;
    const QString id = favList.takeAt(row);
    // Another entry may carry the same ID (a file can hold it twice).
    if (!favList.contains(id)) {
        favNames.remove(id);
        favAvatars.remove(id);
    }
    favChanged = true;
    updateFav();
}

void quorvel::on_bFavMinus_clicked()
{
    on_bDeleteFav_clicked();
}

void quorvel::moveFav(int from, int to)
{
    favList.swapItemsAt(from, to);
    favChanged = true;
    updateFav();
    ui.twFav->setCurrentItem(ui.twFav->topLevelItem(to));
}

void quorvel::on_bFavUp_clicked()
{
    const int row = selectedFavRow();
    if (row > 0)
        moveFav(row, row - 1);
}

void quorvel::on_bFavDown_clicked()
{
    const int row = selectedFavRow();
    if (row >= 0 && row < favList.size() - 1)
        moveFav(row, row + 1);
}

void quorvel::on_twFav_itemSelectionChanged()
{
    const bool selected = !ui.twFav->selectedItems().isEmpty();
    for (QPushButton *button :
        { ui.bDeleteFav, ui.bFavUp, ui.bFavDown, ui.bFavMinus, ui.bFavRefresh, ui.bFavStatus })
        button->setEnabled(selected);
}

void quorvel::on_twFav_itemDoubleClicked(QTreeWidgetItem *item, int)
{
    if (!item)
        return;
    const QString id = item->text(1);
    if (id == currentId)
        return;
    QString text = id;
    const QString name = favNames.value(id);
    if (!name.isEmpty())
        text += QStringLiteral(" (%1)").arg(name);
    if (prefs.watchClipboard)
        QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
    ui.leID->setText(text);
}

bool quorvel::maybeSaveFav(bool stopAfterSaving)
{
    if (!favChanged)
        return true;
    switch (Dialogs::question(this, tr("Save current favorite list?"),
        tr("The current favorite users list is changed.\nAny unsaved data will be lost.\n"
           "Do you want to save the list?"),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        on_bFavSave_clicked();
        return !stopAfterSaving && !favChanged;
    case QMessageBox::No:
        return true;
    default:
        return false;
    }
}

void quorvel::on_bFavNew_clicked()
{
    takeWorkingList();
    if (!maybeSaveFav(false))
        return;
    favChanged = false;
    favList.clear();
    favNames.clear();
    favAvatars.clear();
    updateFav();
}
