// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

#include <optional>

struct ServiceOptions {
    quint16 infoPort = 8380;
    quint16 socialPort = 8381;
    QString dataFolder;
    int sessionLifetimeSeconds = 1800;
    int statusStepSeconds = 15;
    int threads = 64;
    int loginFailures = 5;
    int loginLockMs = 1000;

    // Parses the command line; on a mistake or --help prints what to print and gives
    // the exit code instead.
    static std::optional<ServiceOptions> parse(const QStringList &arguments, int *exitCode);
};
