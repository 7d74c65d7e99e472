// Reading and writing favourites files from the main window.
#include "favourites/favouritesfile.h"
#include "mainwindow/dialogs.h"
#include "mainwindow/quorvel.h"
#include "net/httpinfo.h"

#include <QDir>
#include <QFile>

void quorvel::loadFav(const QString &fname)
{
    QFile file(fname);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QList<FavouriteRecord> records;
    readFavourites(&file, &records);
    favList.clear();
    favNames.clear();
    favAvatars.clear();
    // Thousands of users: grow the tables once, not step by step.
    favList.reserve(records.size());
    favNames.reserve(records.size());
    favAvatars.reserve(records.size());
    for (const FavouriteRecord &record : std::as_const(records)) {
        favList.append(record.id);
        favNames.insert(record.id, record.name);
        favAvatars.insert(record.id, record.avatar);
    }
    // The client answers from these for users it has not looked up itself.
    userInfo.client()->addUsers(favNames, favAvatars);
    updateFav();
}

bool quorvel::saveFav(const QString &fname, QString *error)
{
    return saveFavouritesFile(fname, favList, favNames, favAvatars, error);
}

void quorvel::on_bFavSave_clicked()
{
    const QString fname = Dialogs::saveFileName(
        this, tr("Save favorite list"), QStringLiteral("."), tr("Users lists (*.qvl)"));
    if (fname.isEmpty())
        return;
    QString error;
    if (saveFav(fname, &error)) {
        favChanged = false;
        return;
    }
    // The list is not on disk: keep it marked changed so nothing lets it go unasked.
    Dialogs::warning(this, tr("Favorite list not saved"),
        tr("The favorite users list could not be saved to\n%1\n\n%2")
            .arg(QDir::toNativeSeparators(fname), error));
}

void quorvel::on_bFavLoad_clicked()
{
    if (favChanged) {
        switch (askToSaveFav()) {
        case QMessageBox::Yes:
            on_bFavSave_clicked();
            return;
        case QMessageBox::No:
            break;
        default:
            return;
        }
    }
    const QString fname = Dialogs::openFileName(
        this, tr("Load favorite list"), QStringLiteral("."), tr("Users lists (*.qvl)"));
    if (!fname.isEmpty())
        loadFav(fname);
}
