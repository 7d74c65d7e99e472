// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "net/avatar.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class QIODevice;

// A favourites file (".qvl"): a big-endian QDataStream holding the string "Nadrix1", then
// for each user the ID, the name and the picture (a 32-bit marker, 1 followed by a PNG),
// until the end of the file.
struct FavouriteRecord {
    QString id;
    QString name;
    Avatar avatar;
};

// How much of a file could be read.
enum class ListRead {
    Whole,
    // Damaged or cut short after one whole record at least: the records before the damage
    // were read, and a record cut short keeps the ID and whatever else it had.
    Damaged,
    // Another header, or damaged before its first whole record: no records.
    NotAList,
};

// Reads every record up to the end, or to the first damage. No record has an empty ID.
ListRead readFavourites(QIODevice *device, QList<FavouriteRecord> *records);

// Writes the list in order; a user without an entry gets a null name and no picture.
bool writeFavourites(QIODevice *device, const QStringList &ids,
    const QHash<QString, QString> &names, const QHash<QString, Avatar> &avatars);

// Replaces the file only once the whole list is written, so a crash, a kill or a full
// disk never leaves a cut file where the old list was. On failure, says why.
bool saveFavouritesFile(const QString &fileName, const QStringList &ids,
    const QHash<QString, QString> &names, const QHash<QString, Avatar> &avatars,
    QString *error = nullptr);

// Where the working list lives: in the program's folder where that takes new files
// (portable use), else in the user's data folder, made when missing. An installed
// program's list is always the user's, even where its folder takes files (root).
QString chooseWorkingListFolder(const QString &programFolder, bool installed = false);
