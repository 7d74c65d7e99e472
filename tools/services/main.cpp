// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "addlogin.h"
#include "apiclient.h"
#include "httpsupport.h"
#include "infoserver.h"
#include "linktable.h"
#include "liveinfoserver.h"
#include "liveusers.h"
#include "options.h"
#include "servicestate.h"
#include "socialserver.h"
#include "tokenfile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>

#include <csignal>
#include <cstdio>
#include <thread>

namespace {

constexpr char loopback[] = "127.0.0.1";

// Binds to the given port, or to any free one for port 0; returns the port or -1.
int bind(httplib::Server &server, quint16 port)
{
    if (port == 0)
        return server.bind_to_any_port(loopback);
    return server.bind_to_port(loopback, port) ? port : -1;
}

// Live mode's sources of data, made once the token has been read.
struct LiveSources {
    ApiClient api;
    LiveUsers users;
    LinkTable links;

    LiveSources(const ServiceOptions &options, QByteArray token, LinkTable linkTable)
        : api({ options.apiBase, options.caFile, std::move(token) })
        , users(api,
              { .stateLifetime = std::chrono::seconds(options.stateLifetimeSeconds),
                  .nameLifetime = std::chrono::seconds(options.nameLifetimeSeconds) })
        , links(std::move(linkTable))
    {
    }
};

// links.txt of the data folder; without one every link button leads to the profile.
std::optional<LinkTable> loadLinks(const QString &folder, QString *error)
{
    QFile file(folder + QStringLiteral("/links.txt"));
    if (!file.exists()) {
        QBuffer none;
        none.open(QIODevice::ReadOnly);
        return LinkTable::read(&none, error);
    }
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(file.fileName(), file.errorString());
        return std::nullopt;
    }
    QString problem;
    std::optional<LinkTable> table = LinkTable::read(&file, &problem);
    if (!table)
        *error = file.fileName() + QStringLiteral(", ") + problem;
    return table;
}

int run(const ServiceOptions &options, const ServiceData &data, LiveSources *live)
{
    httplib::Server info;
    httplib::Server social;
    HttpSupport::configure(info, "info", options.threads);
    HttpSupport::configure(social, "social", options.threads);
    const int infoPort = bind(info, options.infoPort);
    const int socialPort = bind(social, options.socialPort);
    if (infoPort < 0 || socialPort < 0) {
        std::fprintf(stderr, "quorvel-services: cannot listen on %s port %d\n", loopback,
            infoPort < 0 ? options.infoPort : options.socialPort);
        return 1;
    }
    HttpSupport::widenBacklog(infoPort);
    HttpSupport::widenBacklog(socialPort);
    ServiceState state { data, SessionStore(std::chrono::seconds(options.sessionLifetimeSeconds)),
        LoginThrottle({ .allowedFailures = options.loginFailures,
            .firstLock = std::chrono::milliseconds(options.loginLockMs) }),
        options.statusStepSeconds, QStringLiteral("127.0.0.1:%1").arg(socialPort),
        live ? &live->users : nullptr, live ? &live->links : nullptr };
    if (live)
        LiveInfoServer::install(
            info, live->users, data, QStringLiteral("127.0.0.1:%1").arg(infoPort));
    else
        InfoServer::install(info, state);
    SocialServer::install(social, state);

    std::printf("quorvel-services listening: info http://%s:%d/ social http://%s:%d/\n", loopback,
        infoPort, loopback, socialPort);
    std::fflush(stdout);
    std::thread infoThread([&info] { info.listen_after_bind(); });
    social.listen_after_bind();
    info.stop();
    infoThread.join();
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // A client that resets its connection, or a log reader that goes away, must not end the
    // server; the failed write is reported to the caller instead.
    std::signal(SIGPIPE, SIG_IGN);
    int exitCode = 0;
    const std::optional<ServiceOptions> options = ServiceOptions::parse(app.arguments(), &exitCode);
    if (!options)
        return exitCode;
    if (!options->addLogin.isEmpty())
        return AddLogin::run(options->addLogin, options->dataFolder);
    QString error;
    std::optional<LiveSources> live;
    if (options->live) {
        std::optional<QByteArray> token = TokenFile::read(options->tokenFile, &error);
        std::optional<LinkTable> links;
        if (token)
            links = loadLinks(options->dataFolder, &error);
        if (!links) {
            std::fprintf(stderr, "quorvel-services: %s\n", qPrintable(error));
            return 1;
        }
        ApiClient::initialise();
        live.emplace(*options, std::move(*token), std::move(*links));
    }
    const std::optional<ServiceData> data = ServiceData::load(options->dataFolder, &error);
    if (!data) {
        std::fprintf(stderr, "quorvel-services: %s\n", qPrintable(error));
        return 1;
    }
    if (live && data->plainTextLogins() > 0)
        std::fprintf(stderr,
            "quorvel-services: live mode ignores the %lld logins with a plain-text password in "
            "%s/accounts.txt; add logins with --add-login\n",
            static_cast<long long>(data->plainTextLogins()), qPrintable(options->dataFolder));
    return run(*options, *data, live ? &*live : nullptr);
}
