// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

// Prepares a first demo run: preferences that read the local social network with the demo
// login and check the favourites' states every minute, and a working favourites list of a
// few demo users. Leaves files that already exist alone, so later runs keep their changes.
#include "services/users/demo/datafiles.h"
#include "favourites/favouritesfile.h"
#include "mainwindow/preferences.h"
#include "services/users/demo/servicedata.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>

#include <cstdio>

namespace {

const QStringList favouriteIds { "1", "7", "42", "314", "1024", "4096", "12345", "1234567890123" };

bool writePreferences(const QString &configHome)
{
    const QString path = configHome + QStringLiteral("/nadrix/quorvel.conf");
    if (QFileInfo::exists(path))
        return true;
    QSettings store(path, QSettings::IniFormat);
    Preferences prefs;
    prefs.infoVisible = true;
    prefs.checkOnlineStatus = true;
    prefs.storePass = true;
    prefs.userLogin = QStringLiteral("demo@quorvel.local");
    prefs.userPassword = QStringLiteral("demo1234");
    prefs.language = 0;
    savePreferences(store, prefs);
    store.sync();
    return store.status() == QSettings::NoError;
}

bool writeFavourites(const ServiceData &data, const QString &programFolder)
{
    const QString path = programFolder + QStringLiteral("/quorvel.qvl");
    if (QFileInfo::exists(path))
        return true;
    QHash<QString, QString> names;
    QHash<QString, Avatar> avatars;
    for (const QString &id : favouriteIds) {
        const ServiceUser *user = data.findUser(id);
        if (!user)
            continue;
        names.insert(id, user->name);
        if (!user->avatarFile.isEmpty())
            avatars.insert(id, Avatar::fromEncoded(data.picture(user->avatarFile)));
    }
    QString error;
    if (saveFavouritesFile(path, favouriteIds, names, avatars, &error))
        return true;
    std::fprintf(stderr, "quorvel-demo-setup: %s: %s\n", qPrintable(path), qPrintable(error));
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: quorvel-demo-setup DATA-FOLDER CONFIG-HOME PROGRAM-FOLDER\n");
        return 2;
    }
    QString error;
    const std::optional<ServiceData> data = ServiceData::load(args[1], &error);
    if (!data) {
        std::fprintf(stderr, "quorvel-demo-setup: %s\n", qPrintable(error));
        return 1;
    }
    const bool ok = writePreferences(args[2]) && writeFavourites(*data, args[3]);
    return ok ? 0 : 1;
}
