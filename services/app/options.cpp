// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/app/options.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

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

// The token goes only to an https:// address, and live mode needs its token file.
QString liveOptionsError(const QCommandLineParser &parser, const QCommandLineOption &live,
    const QCommandLineOption &tokenFile, const QCommandLineOption &apiBase,
    const QCommandLineOption &caFile, const QCommandLineOption &lang)
{
    if (!parser.isSet(live)) {
        for (const QCommandLineOption *option : { &tokenFile, &apiBase, &caFile, &lang }) {
            if (parser.isSet(*option))
                return QStringLiteral("--%1 needs --live").arg(option->names().constFirst());
        }
        return {};
    }
    if (!parser.isSet(tokenFile))
        return QStringLiteral("--live needs --token-file");
    if (!parser.value(apiBase).startsWith(QLatin1String("https://")))
        return QStringLiteral("--api-base must be an https:// address");
    return {};
}

} // namespace

const QStringList ServiceOptions::apiLanguages { QStringLiteral("ru"), QStringLiteral("uk"),
    QStringLiteral("be"), QStringLiteral("en"), QStringLiteral("es"), QStringLiteral("fi"),
    QStringLiteral("de"), QStringLiteral("it") };

QString ServiceOptions::localeLanguage()
{
    for (const char *variable : { "LC_ALL", "LC_MESSAGES", "LANG" }) {
        const QString locale = qEnvironmentVariable(variable);
        if (locale.isEmpty())
            continue;
        // "uk_UA.UTF-8", "de_DE@euro", "ru": the language comes first.
        qsizetype end = 0;
        while (end < locale.size() && locale[end].isLetter() && locale[end].unicode() < 0x80)
            ++end;
        const QString language = locale.left(end).toLower();
        return apiLanguages.contains(language) ? language : QStringLiteral("en");
    }
    return QStringLiteral("en");
}

QString ServiceOptions::defaultDataFolder()
{
    const QString installed
        = QDir::cleanPath(QDir(QCoreApplication::applicationDirPath())
                              .filePath(QLatin1String(QUORVEL_SERVICES_DATA_FROM_PROGRAM)));
    if (QFileInfo::exists(installed + QStringLiteral("/users.txt")))
        return installed;
    return QStringLiteral(QUORVEL_SERVICES_DATA_DIR);
}

std::optional<ServiceOptions> ServiceOptions::parse(const QStringList &arguments, int *exitCode)
{
    ServiceOptions options;
    options.dataFolder = defaultDataFolder();
    int infoPort = options.infoPort;
    int socialPort = options.socialPort;
    int headerTimeout = options.headerTimeoutMs / 1000;

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Quorvel's info server and social network on 127.0.0.1.\n"
        "Without --live it serves the demo: made-up users whose states change on a clock, and\n"
        "their pages. With --live it is a gateway to the network's API for your own\n"
        "favourites: names, online states and photos of real users, asked with your token.\n"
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
        { { QStringLiteral("threads"),
              QStringLiteral("Worker threads for requests that wait on the official API."),
              QStringLiteral("count") },
            1, 256, &options.threads },
        { { QStringLiteral("header-timeout"),
              QStringLiteral("Seconds a client has to send a request's whole header; slower "
                             "connections are closed."),
              QStringLiteral("seconds") },
            1, 300, &headerTimeout },
        { { QStringLiteral("login-failures"),
              QStringLiteral("Wrong logins for one e-mail before its logins are slowed down."),
              QStringLiteral("count") },
            1, 1000, &options.loginFailures },
        { { QStringLiteral("state-lifetime"),
              QStringLiteral("Live mode: seconds an online state is reused before the API is "
                             "asked again."),
              QStringLiteral("seconds") },
            0, 3600, &options.stateLifetimeSeconds },
        { { QStringLiteral("name-lifetime"),
              QStringLiteral("Live mode: seconds a name and photo address are reused."),
              QStringLiteral("seconds") },
            0, 86400, &options.nameLifetimeSeconds },
        { { QStringLiteral("login-lock-ms"),
              QStringLiteral("Milliseconds an e-mail is refused after those wrong logins; each "
                             "further wrong login doubles it, up to 15 minutes (0: no wait)."),
              QStringLiteral("ms") },
            0, 900000, &options.loginLockMs },
    };
    const QCommandLineOption live(QStringLiteral("live"),
        QStringLiteral("Answer with live data from the network's official API."));
    const QCommandLineOption tokenFile(QStringLiteral("token-file"),
        QStringLiteral("Live mode: file holding the API access token; it must be readable by "
                       "its owner alone."),
        QStringLiteral("file"));
    const QCommandLineOption apiBase(QStringLiteral("api-base"),
        QStringLiteral("Live mode: address of the API's methods, default %1.").arg(options.apiBase),
        QStringLiteral("url"), options.apiBase);
    const QCommandLineOption lang(QStringLiteral("lang"),
        QStringLiteral("Live mode: language of the names, one of %1; default the locale's "
                       "language when it is one of them, else en.")
            .arg(apiLanguages.join(QStringLiteral(", "))),
        QStringLiteral("code"));
    const QCommandLineOption caFile(QStringLiteral("ca-file"),
        QStringLiteral("Live mode: trust only the certificate authorities in this PEM file "
                       "instead of the system's store."),
        QStringLiteral("file"));
    const QCommandLineOption addLogin(QStringLiteral("add-login"),
        QStringLiteral("Add a login for live mode to the accounts of the folder given with "
                       "--data, with the password read from standard input, and exit."),
        QStringLiteral("email"));
    const QCommandLineOption initData(QStringLiteral("init-data"),
        QStringLiteral("Make a data folder for --live: the help pages and link table of the demo "
                       "data, and an empty logins file only its owner may read. Files already "
                       "there are kept. Then exit."),
        QStringLiteral("folder"));
    parser.addOption(data);
    parser.addOptions({ live, tokenFile, apiBase, lang, caFile, addLogin, initData });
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
    if (error.isEmpty())
        error = liveOptionsError(parser, live, tokenFile, apiBase, caFile, lang);
    if (error.isEmpty() && parser.isSet(lang) && !apiLanguages.contains(parser.value(lang)))
        error
            = QStringLiteral("--lang takes one of %1").arg(apiLanguages.join(QStringLiteral(", ")));
    // The default folder holds the demo's own files; a login is added only where asked.
    if (error.isEmpty() && parser.isSet(addLogin) && !parser.isSet(data))
        error = QStringLiteral("--add-login needs --data");
    if (error.isEmpty() && parser.isSet(initData) && (parser.isSet(addLogin) || parser.isSet(live)))
        error = QStringLiteral("--init-data goes alone");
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
    options.live = parser.isSet(live);
    options.tokenFile = parser.value(tokenFile);
    options.apiBase = parser.value(apiBase);
    options.caFile = parser.value(caFile);
    options.lang = parser.isSet(lang) ? parser.value(lang) : localeLanguage();
    options.addLogin = parser.value(addLogin);
    options.initData = parser.value(initData);
    options.infoPort = quint16(infoPort);
    options.socialPort = quint16(socialPort);
    options.headerTimeoutMs = headerTimeout * 1000;
    return options;
}
