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
    // A request's whole header must arrive within this of the connection's start or of the
    // previous answer; idle and slow connections are closed.
    int headerTimeoutMs = 10000;
    int loginFailures = 5;
    int loginLockMs = 1000;

    // Live mode: names and states from the network's official API instead of the demo users.
    bool live = false;
    QString tokenFile;
    QString apiBase = QStringLiteral("https://api.vk.ru/method");
    // The language the API gives names in: --lang, or the locale's.
    QString lang;
    QString caFile; // empty: the system's certificate store
    int stateLifetimeSeconds = 30;
    int nameLifetimeSeconds = 3600;
    // --add-login: the e-mail to add to the data folder's logins, instead of serving.
    QString addLogin;
    // --init-data: the gateway data folder to make.
    QString initData;

    // Parses the command line; on a mistake or --help prints what to print and gives
    // the exit code instead.
    static std::optional<ServiceOptions> parse(const QStringList &arguments, int *exitCode);

    // The API's languages for names, its "lang" values.
    static const QStringList apiLanguages;
    // The language of the locale that LC_ALL, LC_MESSAGES or LANG names, the first of them
    // set, when the API has it; "en" otherwise.
    static QString localeLanguage();
    // The demo data: an installed program's (share/quorvel/services beside its bin folder), else
    // the source tree's, for a program run from its build tree.
    static QString defaultDataFolder();
};
