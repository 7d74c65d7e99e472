// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

// Reading and writing favourites files from the main window.
#include "favourites/favouritesfile.h"
#include "favourites/listloader.h"
#include "mainwindow/dialogs.h"
#include "mainwindow/preferences.h"
#include "mainwindow/quorvel.h"
#include "net/httpinfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTimer>

#include <cstdio>

namespace {

// Where the last exit save failed, and why, until the next start has said so.
const QString failedSaveFileKey = QStringLiteral("listsavefailed");
const QString failedSaveReasonKey = QStringLiteral("listsaveerror");

// The working list main() started reading, until the window takes it over.
std::unique_ptr<ListLoader> &earlyLoader()
{
    static std::unique_ptr<ListLoader> loader;
    return loader;
}

} // namespace

void quorvel::startReadingWorkingList()
{
    earlyLoader() = std::make_unique<ListLoader>(workingListPath());
}

ListRead quorvel::loadFav(const QString &fname, QString *error)
{
    // The working list would come in over this one.
    takeWorkingList();
    QFile file(fname);
    // The reader jumps over the pictures; a buffer would read them all the same.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        if (error)
            *error = file.errorString();
        return ListRead::NotAList;
    }
    QList<FavouriteRecord> records;
    const ListRead result = readFavourites(&file, &records);
    // A file that holds no list leaves the user's list as it was.
    if (result != ListRead::NotAList)
        putList(records);
    return result;
}

void quorvel::putList(const QList<FavouriteRecord> &records)
{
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
    // Never a list that is not all in yet.
    takeWorkingList();
    return saveFavouritesFile(fname, favList, favNames, favAvatars, error);
}

void quorvel::startWorkingList()
{
    // Pictures stay in the files they were loaded from until shown or saved.
    PictureFile::setLostHandler([this](const QString &file) {
        warnLater(tr("Favorite pictures missing"),
            tr("The file\n%1\nwas changed or removed by another program after Quorvel loaded "
               "the favorite users list from it. The pictures still to be read from it are "
               "missing; the users and their names are not affected.")
                .arg(QDir::toNativeSeparators(file)));
    });
    const QString path = workingListPath();
    if (const auto store = openSettingsStore(); store->contains(failedSaveReasonKey)) {
        const QString file = store->value(failedSaveFileKey).toString();
        const QString reason = store->value(failedSaveReasonKey).toString();
        store->remove(failedSaveFileKey);
        store->remove(failedSaveReasonKey);
        warnLater(tr("Favorite list not saved"),
            tr("When Quorvel last ended, the favorite users list could not be saved to\n%1\n\n%2")
                .arg(QDir::toNativeSeparators(file), reason));
    }
    // Thousands of users take a while to read: the window shows first, the list comes after.
    listLoader = std::move(earlyLoader());
    if (!listLoader || listLoader->path() != path)
        listLoader = std::make_unique<ListLoader>(path);
    listLoader->whenDone([this] {
        QMetaObject::invokeMethod(this, &quorvel::workingListRead, Qt::QueuedConnection);
    });
}

void quorvel::workingListRead()
{
    // Before the window's first picture, finishStart takes it.
    if (started)
        takeWorkingList();
}

void quorvel::takeWorkingList()
{
    if (!listLoader)
        return;
    const std::unique_ptr<ListLoader> loader = std::move(listLoader);
    const ListLoader::Result list = loader->take();
    // The whole-list check asks as soon as the list is in, not a period later.
    if (checksWholeList())
        onlineTimer.start(0);
    const QString path = loader->path();
    if (list.read != ListRead::NotAList)
        putList(list.records);
    if (list.read == ListRead::Whole || QFileInfo(path).size() == 0)
        return;
    // The exit save would write what could be read over what could not.
    const QString copy = damagedCopyName(path);
    if (QFile::copy(path, copy)) {
        warnLater(tr("Favorite list damaged"),
            tr("The favorite users list\n%1\ncould not be read whole. The users that could be "
               "read are in the list; the file as it was is kept as\n%2")
                .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(copy)));
        return;
    }
    // Nowhere to keep it: this session leaves the file alone.
    keepWorkingList = true;
    warnLater(tr("Favorite list damaged"),
        tr("The favorite users list\n%1\ncould not be read whole, nor copied aside. It is left "
           "as it is: changes to the list in this session will not be saved to it.")
            .arg(QDir::toNativeSeparators(path)));
}

QString quorvel::damagedCopyName(const QString &path)
{
    // An earlier copy may hold users this one lacks.
    QString copy = path + QStringLiteral(".damaged");
    for (int n = 2; QFileInfo::exists(copy); ++n)
        copy = path + QStringLiteral(".damaged.%1").arg(n);
    return copy;
}

void quorvel::saveWorkingList()
{
    // An exit before the list is in saves the whole of it, not an empty one.
    takeWorkingList();
    if (keepWorkingList)
        return;
    const QString path = workingListPath();
    QString error;
    const bool saved = saveFav(path, &error);
    const auto store = openSettingsStore();
    if (saved) {
        store->remove(failedSaveFileKey);
        store->remove(failedSaveReasonKey);
        return;
    }
    // Nobody is left to tell now; the next start does.
    std::fprintf(stderr, "quorvel: could not save %s: %s\n", qPrintable(path), qPrintable(error));
    store->setValue(failedSaveFileKey, path);
    store->setValue(failedSaveReasonKey, error);
}

void quorvel::warnLater(const QString &title, const QString &text)
{
    // Once the window is up, not in the middle of building it.
    QTimer::singleShot(0, this, [this, title, text] { Dialogs::warning(this, title, text); });
}

void quorvel::on_bFavSave_clicked()
{
    takeWorkingList();
    QString fname = Dialogs::saveFileName(
        this, tr("Save favorite list"), QStringLiteral("."), tr("Users lists (*.qvl)"));
    if (fname.isEmpty())
        return;
    // The load dialog shows ".qvl" files only. The dialog asked about replacing the name
    // it was given, not this one.
    if (QFileInfo(fname).suffix().isEmpty()) {
        fname += QStringLiteral(".qvl");
        if (QFileInfo::exists(fname)
            && Dialogs::question(this, tr("Save favorite list"),
                   tr("%1 already exists.\nDo you want to replace it?")
                       .arg(QDir::toNativeSeparators(fname)),
                   QMessageBox::Yes | QMessageBox::No)
                != QMessageBox::Yes)
            return;
    }
    QString error;
    if (saveFav(fname, &error)) {
        favChanged = false;
        return;
    }
    std::fprintf(stderr, "quorvel: could not save %s: %s\n", qPrintable(fname), qPrintable(error));
    // The list is not on disk: keep it marked changed so nothing lets it go unasked.
    Dialogs::warning(this, tr("Favorite list not saved"),
        tr("The favorite users list could not be saved to\n%1\n\n%2")
            .arg(QDir::toNativeSeparators(fname), error));
}

void quorvel::on_bFavLoad_clicked()
{
    takeWorkingList();
    // Yes saves and stops: the file to load is chosen again once the list is safe on disk.
    if (!maybeSaveFav(true))
        return;
    const QString fname = Dialogs::openFileName(
        this, tr("Load favorite list"), QStringLiteral("."), tr("Users lists (*.qvl)"));
    if (fname.isEmpty())
        return;
    QString error;
    const ListRead result = loadFav(fname, &error);
    const QString file = QDir::toNativeSeparators(fname);
    if (!error.isEmpty()) {
        Dialogs::warning(this, tr("Favorite list not loaded"),
            tr("The favorite users list could not be read from\n%1\n\n%2").arg(file, error));
    } else if (result == ListRead::NotAList) {
        Dialogs::warning(this, tr("Favorite list not loaded"),
            tr("The file\n%1\nis not a favorite users list, or it is damaged before its first "
               "user. The list was left as it was.")
                .arg(file));
    } else if (result == ListRead::Damaged) {
        Dialogs::warning(this, tr("Favorite list damaged"),
            tr("The file\n%1\nis damaged. The users before the damage were loaded: %2.")
                .arg(file)
                .arg(favList.size()));
    }
}
