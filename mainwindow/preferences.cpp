// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "mainwindow/preferences.h"

#include "app/language.h"
#include "mainwindow/loginscramble.h"

#include <QSettings>

#include <algorithm>
#include <cmath>
#include <variant>

namespace {

using Field = std::variant<int Preferences::*, bool Preferences::*, uint Preferences::*>;

struct Key {
    const char *name;
    Field field;
};

// Keys and their fields, in the order the program reads them. Defaults are
// Preferences' initialisers; the login, password and language have rules of their own.
const Key keys[] = {
    { "X", &Preferences::x },
    { "Y", &Preferences::y },
    { "uX", &Preferences::infoX },
    { "uY", &Preferences::infoY },
    { "watchclipboard", &Preferences::watchClipboard },
    { "hideonclose", &Preferences::hideOnClose },
    { "alwaystop", &Preferences::alwaysTop },
    { "useinfo", &Preferences::useInfo },
    { "infovisible", &Preferences::infoVisible },
    { "ownlogin", &Preferences::ownLogin },
    { "checkonlinestatus", &Preferences::checkOnlineStatus },
    { "onlinestatusperiod", &Preferences::onlineStatusPeriod },
    { "storepass", &Preferences::storePass },
};

constexpr double maxPointSize = 96;

} // namespace

std::unique_ptr<QSettings> openSettingsStore()
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("nadrix"), QStringLiteral("quorvel"));
}

Preferences loadPreferences(QSettings &store)
{
    Preferences prefs;
    for (const Key &key : keys) {
        const QString name = QLatin1String(key.name);
        std::visit(
            [&](auto member) {
                using T = std::remove_reference_t<decltype(prefs.*member)>;
                const QVariant value = store.value(name, prefs.*member);
                if constexpr (std::is_same_v<T, bool>)
                    prefs.*member = value.toBool();
                else if constexpr (std::is_same_v<T, uint>)
                    prefs.*member = value.toUInt();
                else
                    prefs.*member = value.toInt();
            },
            key.field);
    }
    prefs.onlineStatusPeriod
        = std::clamp(prefs.onlineStatusPeriod, minOnlinePeriod, maxOnlinePeriod);
    prefs.userLogin = loginFromStore(store.value(QStringLiteral("ul"), QString()));
    prefs.userPassword = loginFromStore(store.value(QStringLiteral("up"), QString()));
    prefs.language = readLanguage(store);
    prefs.notifyOnline = store.value(QStringLiteral("notifyonline")).toStringList();
    prefs.notifyOnline.removeAll(QString());
    prefs.notifyOnline.removeDuplicates();
    return prefs;
}

void savePreferences(QSettings &store, const Preferences &prefs)
{
    for (const Key &key : keys) {
        const QString name = QLatin1String(key.name);
        std::visit(
            [&](auto member) {
                using T = std::remove_reference_t<decltype(prefs.*member)>;
                // Periods are written as a signed int, as they always were.
                if constexpr (std::is_same_v<T, uint>)
                    store.setValue(name, int(prefs.*member));
                else
                    store.setValue(name, prefs.*member);
            },
            key.field);
    }
    store.setValue(QStringLiteral("ul"), storedLogin(prefs.userLogin));
    store.setValue(QStringLiteral("up"),
        prefs.storePass ? storedLogin(prefs.userPassword) : QVariant(QString()));
    store.setValue(QStringLiteral("language"), int(prefs.language));
    store.setValue(QStringLiteral("notifyonline"), prefs.notifyOnline);
}

std::optional<double> favouritesPointSize(QSettings &store)
{
    const QVariant value = store.value(QStringLiteral("favpoints"));
    if (!value.isValid())
        return std::nullopt;
    const double points = value.toDouble();
    // Zero, negative, absurdly large or not a number: keep the tree's own font.
    if (!std::isfinite(points) || points <= 0 || points > maxPointSize)
        return std::nullopt;
    return points;
}

int onlinePeriodMs(uint minutes)
{
    return int(std::clamp(minutes, minOnlinePeriod, maxOnlinePeriod)) * 60000;
}
