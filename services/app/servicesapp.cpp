// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/app/servicesapp.h"

#include "services/accounts/addlogin.h"
#include "services/app/initdata.h"
#include "services/app/options.h"
#include "services/app/servicestate.h"
#include "services/http/httpserver.h"
#include "services/http/httpsupport.h"
#include "services/sites/infoserver.h"
#include "services/sites/linktable.h"
#include "services/sites/socialserver.h"
#include "services/users/demo/demousers.h"
#include "services/users/live/apiclient.h"
#include "services/users/live/liveusers.h"
#include "services/users/live/liveuserssource.h"
#include "services/users/live/tokenfile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <thread>

namespace {

constexpr char loopback[] = "127.0.0.1";

// Live mode's sources of data, made once the token has been read.
struct LiveSources {
    ApiClient api;
    LiveUsers users;
    LiveUsersSource source { users };
    LinkTable links;

    LiveSources(const ServiceOptions &options, QByteArray token, LinkTable linkTable)
        : api({ options.apiBase, options.caFile, std::move(token), options.lang.toLatin1() })
        , users(api,
              { .stateLifetime = std::chrono::seconds(options.stateLifetimeSeconds),
                  .nameLifetime = std::chrono::seconds(options.nameLifetimeSeconds) })
        , links(std::move(linkTable))
    {
    }
};

// A file as last seen, to notice when it changes.
class FileStamp final {
public:
    explicit FileStamp(const QString &path)
        : m_path(QFile::encodeName(path).toStdString())
        , m_seen(look())
    {
    }

    // True once after each change.
    bool changed()
    {
        const Look now = look();
        if (now == m_seen)
            return false;
        m_seen = now;
        return true;
    }

private:
    struct Look {
        bool exists = false;
        std::filesystem::file_time_type time {};
        std::uintmax_t size = 0;
        bool operator==(const Look &) const = default;
    };

    Look look() const
    {
        std::error_code error;
        Look seen;
        seen.time = std::filesystem::last_write_time(m_path, error);
        seen.exists = !error;
        seen.size = seen.exists ? std::filesystem::file_size(m_path, error) : 0;
        return seen;
    }

    std::filesystem::path m_path;
    Look m_seen;
};

void say(const QString &line)
{
    std::fprintf(stderr, "quorvel-services: %s\n", qPrintable(line));
    std::fflush(stderr);
}

// The token file and the logins are read again on SIGHUP and when either file changes, so a
// new token or a login just added needs no restart. A file that cannot be read keeps what was
// read before.
class Reloader final {
public:
    Reloader(const ServiceOptions &options, ServiceData &data, LiveSources *live)
        : m_tokenFile(options.tokenFile)
        , m_data(data)
        , m_live(live)
        , m_tokenStamp(options.tokenFile)
        , m_accountsStamp(data.accountsFile())
    {
    }

    void operator()(bool hangup)
    {
        const bool newToken = m_live && m_tokenStamp.changed();
        const bool newLogins = m_accountsStamp.changed();
        if (m_live && (hangup || newToken))
            readToken();
        if (hangup || newLogins)
            readLogins();
    }

private:
    void readToken()
    {
        QString error;
        const std::optional<QByteArray> token = TokenFile::read(m_tokenFile, &error);
        if (!token)
            return say(error + QStringLiteral("; the token read before stays in use"));
        m_live->api.setToken(*token);
        m_live->users.tokenReplaced();
        say(QStringLiteral("read the token file %1 again").arg(m_tokenFile));
    }

    void readLogins()
    {
        QString error;
        if (!m_data.reloadAccounts(&error))
            return say(error + QStringLiteral("; the logins read before stay in use"));
        say(QStringLiteral("read the logins in %1 again").arg(m_data.accountsFile()));
    }

    const QString m_tokenFile;
    ServiceData &m_data;
    LiveSources *m_live;
    FileStamp m_tokenStamp;
    FileStamp m_accountsStamp;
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

int run(const ServiceOptions &options, ServiceData &data, LiveSources *live)
{
    // One event loop per core.
    HttpServer server({ .ioThreads = int(std::max(1U, std::thread::hardware_concurrency())),
        .workerThreads = options.threads,
        .headerTimeout = std::chrono::milliseconds(options.headerTimeoutMs) });
    HttpSupport::Routes info;
    HttpSupport::Routes social;
    DemoUsers demo(data, options.statusStepSeconds);
    const int infoPort = server.listen("info", options.infoPort, info);
    const int socialPort = infoPort < 0 ? -1 : server.listen("social", options.socialPort, social);
    if (infoPort < 0 || socialPort < 0) {
        std::fprintf(stderr, "quorvel-services: cannot listen on %s port %d\n", loopback,
            infoPort < 0 ? options.infoPort : options.socialPort);
        return 1;
    }
    ServiceState state { data, SessionStore(std::chrono::seconds(options.sessionLifetimeSeconds)),
        LoginThrottle({ .allowedFailures = options.loginFailures,
            .firstLock = std::chrono::milliseconds(options.loginLockMs) }),
        options.statusStepSeconds, QStringLiteral("127.0.0.1:%1").arg(socialPort),
        live ? static_cast<UserSource &>(live->source) : demo, live ? &live->links : nullptr };
    InfoServer::install(info, state, QStringLiteral("127.0.0.1:%1").arg(infoPort));
    SocialServer::install(social, state);
    server.setUpkeep(Reloader(options, data, live), std::chrono::seconds(1));

    std::printf("quorvel-services listening: info http://%s:%d/ social http://%s:%d/\n", loopback,
        infoPort, loopback, socialPort);
    std::fflush(stdout);
    const int signal = server.run();
    // Ended as before by the signal's own default action, but only once every log line is out;
    // handlers still waiting on the API are not waited for.
    std::fflush(stdout);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    return 0;
}

} // namespace

int ServicesApp::run(int argc, char *argv[])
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
    if (!options->initData.isEmpty())
        return InitData::run(options->initData, options->dataFolder);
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
    std::optional<ServiceData> data = ServiceData::load(
        options->dataFolder, &error, live ? ServiceData::Use::Gateway : ServiceData::Use::Demo);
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
