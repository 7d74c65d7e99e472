// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QTemporaryDir>
#include <QVariantMap>

// Points XDG_CONFIG_HOME (and so QSettings' per-user store) at a fresh temporary folder
// for the life of the object, so no test ever touches the user's real settings.
class TempConfig
{
public:
    TempConfig();
    ~TempConfig();
    QString path() const { return dir.path(); }
    // The settings file QSettings uses for organisation "nadrix", application "quorvel".
    QString settingsFile() const;
    // Stores the values in the program's settings, as a hand-edited file or an earlier run
    // would have left them.
    void writeSettings(const QVariantMap &values) const;

private:
    QTemporaryDir dir;
    QByteArray previous;
    bool hadPrevious = false;
};
