// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QSettings;

// The user's preferences as the program holds them in memory. The member initialisers
// are the defaults for a fresh store.
struct Preferences {
    int x = 300;
    int y = 200;
    int infoX = 194;
    int infoY = 200;
    bool watchClipboard = true;
    bool hideOnClose = true;
    bool alwaysTop = true;
    bool useInfo = true;
    bool infoVisible = false;
    bool ownLogin = true;
    bool checkOnlineStatus = false;
    uint onlineStatusPeriod = 1;
    bool storePass = false;
    QString userLogin;
    QString userPassword;
    uint language = 1;
    // Favourites whose coming online raises a tray notice.
    QStringList notifyOnline;

    bool operator==(const Preferences &) const = default;
};

// The period the settings dialog can offer, in minutes.
inline constexpr uint minOnlinePeriod = 1;
inline constexpr uint maxOnlinePeriod = 9999;

// Lookups go through the user's own login only while an e-mail is stored: without one there
// is nothing to log in with, and the info server answers as with own login off. The
// preference itself stays as the user set it.
inline bool usesOwnLogin(const Preferences &prefs)
{
    return prefs.ownLogin && !prefs.userLogin.trimmed().isEmpty();
}

// The per-user store the preferences live in, opened for one load or save.
std::unique_ptr<QSettings> openSettingsStore();

// Every key of the store, read with its default; a value that does not parse reads as 0.
Preferences loadPreferences(QSettings &store);
// Writes every key back; the password only while storePass is set.
void savePreferences(QSettings &store, const Preferences &prefs);

// "favpoints", when it holds a usable point size.
std::optional<double> favouritesPointSize(QSettings &store);

// The online check's period in milliseconds. The store may hold 0 or a period whose
// milliseconds overflow a signed 32-bit count (an edited file): such values are taken
// as the nearest period the settings dialog could have produced.
int onlinePeriodMs(uint minutes);
