// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "testsupport/tempconfig.h"

#include <QSettings>

TempConfig::TempConfig()
    : previous(qgetenv("XDG_CONFIG_HOME"))
    , hadPrevious(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
{
    qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
    // QSettings caches the config path once per process; clearing it makes it look again.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
}

TempConfig::~TempConfig()
{
    if (hadPrevious)
        qputenv("XDG_CONFIG_HOME", previous);
    else
        qunsetenv("XDG_CONFIG_HOME");
}

QString TempConfig::settingsFile() const
{
    return dir.path() + QStringLiteral("/nadrix/quorvel.conf");
}

void TempConfig::writeSettings(const QVariantMap &values) const
{
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("nadrix"),
                    QStringLiteral("quorvel"));
    for (auto it = values.begin(); it != values.end(); ++it)
        store.setValue(it.key(), it.value());
}
