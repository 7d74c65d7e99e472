// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "favourites/favouriteitem.h"

#include "resources/picture.h"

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
    }
    return QTreeWidgetItem::data(column, role);
}

void FavouriteItem::setLight(int code)
{
    code = knownLight(code);
    if (code == lightCode)
        return;
    lightCode = code;
    emitDataChanged();
}
