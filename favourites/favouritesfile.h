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

// Reads every record. A file that ends inside a record still gives that record, with what
// could be read of it. False, with no records, when the header is not ours.
bool readFavourites(QIODevice *device, QList<FavouriteRecord> *records);

// Writes the list in order; a user without an entry gets a null name and no picture.
bool writeFavourites(QIODevice *device, const QStringList &ids,
    const QHash<QString, QString> &names, const QHash<QString, Avatar> &avatars);

// Replaces the file only once the whole list is written, so a crash, a kill or a full
// disk never leaves a cut file where the old list was. On failure, says why.
bool saveFavouritesFile(const QString &fileName, const QStringList &ids,
    const QHash<QString, QString> &names, const QHash<QString, Avatar> &avatars,
    QString *error = nullptr);
