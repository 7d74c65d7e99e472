// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "options.h"

#include <QCommandLineParser>

#include <cstdio>

namespace {

struct IntOption {
    QCommandLineOption option;
    int minimum;
    int maximum;
    int *target;
};

bool readInt(const QCommandLineParser &parser, const IntOption &entry, QString *error)
{
    if (!parser.isSet(entry.option))
        return true;
    bool ok = false;
    const int value = parser.value(entry.option).toInt(&ok);
    if (!ok || value < entry.minimum || value > entry.maximum) {
        *error = QStringLiteral("--%1 takes a whole number from %2 to %3")
                     .arg(entry.option.names().constFirst())
                     .arg(entry.minimum)
                     .arg(entry.maximum);
        return false;
    }
    *entry.target = value;
    return true;
}

} // namespace

std::optional<ServiceOptions> ServiceOptions::parse(const QStringList &arguments, int *exitCode)
{
    ServiceOptions options;
    options.dataFolder = QStringLiteral(QUORVEL_SERVICES_DATA_DIR);
    int infoPort = options.infoPort;
    int socialPort = options.socialPort;

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Quorvel's info server and social network on 127.0.0.1, for demos and tests.\n"
        "A port of 0 takes any free port; the first line printed names the ports."));
    parser.addHelpOption();
    const QCommandLineOption data(QStringLiteral("data"),
        QStringLiteral("Data folder, default %1.").arg(options.dataFolder),
        QStringLiteral("folder"), options.dataFolder);
    IntOption ints[] = {
        { { QStringLiteral("info-port"), QStringLiteral("Port of the info server."),
              QStringLiteral("port") },
            0, 65535, &infoPort },
        { { QStringLiteral("social-port"), QStringLiteral("Port of the social network."),
              QStringLiteral("port") },
            0, 65535, &socialPort },
        { { QStringLiteral("session-lifetime"),
              QStringLiteral("Seconds a login stays valid (0: sessions expire at once)."),
              QStringLiteral("seconds") },
            0, 30 * 86400, &options.sessionLifetimeSeconds },
        { { QStringLiteral("status-step"),
              QStringLiteral(
                  "Seconds per step of the users' online schedules (0: states never change)."),
              QStringLiteral("seconds") },
            0, 86400, &options.statusStepSeconds },
        { { QStringLiteral("threads"), QStringLiteral("Worker threads per server."),
              QStringLiteral("count") },
            1, 256, &options.threads },
        { { QStringLiteral("login-failures"),
              QStringLiteral("Wrong logins for one e-mail before its logins are slowed down."),
              QStringLiteral("count") },
            1, 1000, &options.loginFailures },
        { { QStringLiteral("login-lock-ms"),
              QStringLiteral("Milliseconds an e-mail is refused after those wrong logins; each "
                             "further wrong login doubles it, up to 15 minutes (0: no wait)."),
              QStringLiteral("ms") },
            0, 900000, &options.loginLockMs },
    };
    parser.addOption(data);
    for (IntOption &entry : ints) {
        entry.option.setDescription(
            entry.option.description() + QStringLiteral(" Default %1.").arg(*entry.target));
        parser.addOption(entry.option);
    }

    QString error;
    if (!parser.parse(arguments))
        error = parser.errorText();
    else if (!parser.positionalArguments().isEmpty())
        error = QStringLiteral("unexpected argument \"%1\"")
                    .arg(parser.positionalArguments().first());
    for (const IntOption &entry : ints) {
        if (error.isEmpty())
            readInt(parser, entry, &error);
    }
    if (!error.isEmpty()) {
        std::fprintf(
            stderr, "quorvel-services: %s\n%s", qPrintable(error), qPrintable(parser.helpText()));
        *exitCode = 2;
        return std::nullopt;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        std::printf("%s", qPrintable(parser.helpText()));
        *exitCode = 0;
        return std::nullopt;
    }
    options.dataFolder = parser.value(data);
    options.infoPort = quint16(infoPort);
    options.socialPort = quint16(socialPort);
    return options;
}
