// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "httpsupport.h"
#include "infoserver.h"
#include "options.h"
#include "servicestate.h"
#include "socialserver.h"

#include <QCoreApplication>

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

int run(const ServiceOptions &options, const ServiceData &data)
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
        options.statusStepSeconds, QStringLiteral("127.0.0.1:%1").arg(socialPort) };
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
    QString error;
    const std::optional<ServiceData> data = ServiceData::load(options->dataFolder, &error);
    if (!data) {
        std::fprintf(stderr, "quorvel-services: %s\n", qPrintable(error));
        return 1;
    }
    return run(*options, *data);
}
