// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "services/http/httpsupport.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct HttpServerState;

// The servers' HTTP server: asynchronous sockets on one event loop per core, so that a slow
// or idle client costs a few kilobytes and a timer, never a thread. Each connection has
// deadlines (the whole header of each request within headerTimeout of the connection's start
// or of the previous answer, so idle and dribbling clients are dropped alike) and limits
// (header and body size). Handlers run on the I/O
// thread; a route declared as one that may wait is first tried there without waiting, and
// when that cannot answer it runs on a worker, so a wait never holds up other clients.
class HttpServer final {
public:
    struct Settings {
        int ioThreads = 2;
        int workerThreads = 64;
        std::chrono::milliseconds headerTimeout = std::chrono::seconds(10);
    };

    explicit HttpServer(Settings settings);
    ~HttpServer();
    HttpServer(const HttpServer &) = delete;
    HttpServer &operator=(const HttpServer &) = delete;

    // Listens on 127.0.0.1 at the port, or at any free port for 0; label names the server in
    // the log. The routes must outlive the server. Returns the port, or -1 when it cannot.
    int listen(const std::string &label, std::uint16_t port, const HttpSupport::Routes &routes);
    // While serving, runs task(true) on SIGHUP and task(false) every interval, on one I/O
    // thread; without a task SIGHUP ends the process as it does by default.
    void setUpkeep(std::function<void(bool hangup)> task, std::chrono::milliseconds interval);
    // Serves until SIGINT or SIGTERM; returns the signal.
    int run();

    static constexpr std::size_t headerLimit = 16 * 1024;
    static constexpr std::size_t bodyLimit = 64 * 1024;

private:
    std::unique_ptr<HttpServerState> d;
};
