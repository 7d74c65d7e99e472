// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/http/httpserver.h"

#include <boost/asio/bind_executor.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http.hpp>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <deque>
#include <optional>
#include <thread>

#include <malloc.h>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int listenBacklog = 4096;
constexpr int maxAcceptBurst = 256;
constexpr auto writeTimeout = std::chrono::seconds(10);
constexpr auto lingerTimeout = std::chrono::seconds(2);
// Longer than any handler may wait on the API.
constexpr auto handlerTimeout = std::chrono::seconds(60);
constexpr std::size_t maxDrained = 1024 * 1024;
// A connection whose buffers grew past this gives the memory back to the system when it ends.
constexpr std::size_t trimThreshold = 256 * 1024;

struct Listener {
    std::string label;
    const HttpSupport::Routes *routes = nullptr;
    tcp::acceptor acceptor;
};

// Hands back memory glibc keeps after big frees, at most once a second.
void trimMemory()
{
    static std::atomic<Clock::rep> last { 0 };
    const Clock::rep now = Clock::now().time_since_epoch().count();
    Clock::rep before = last.load();
    if (now - before < std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)).count()
        || !last.compare_exchange_strong(before, now))
        return;
    malloc_trim(0);
}

} // namespace

// The upkeep task's signal and timer, each waiting again after each run.
struct HttpUpkeep {
    std::function<void(bool)> task;
    std::chrono::milliseconds interval;
    asio::signal_set hangups;
    asio::steady_timer timer;

    HttpUpkeep(asio::io_context &context, std::function<void(bool)> upkeep,
        std::chrono::milliseconds every)
        : task(std::move(upkeep))
        , interval(every)
        , hangups(context)
        , timer(context)
    {
#ifdef SIGHUP
        hangups.add(SIGHUP);
        waitForHangup();
#endif
        waitForTick();
    }

    void waitForHangup()
    {
        hangups.async_wait([this](beast::error_code ec, int) {
            if (ec)
                return;
            task(true);
            waitForHangup();
        });
    }

    void waitForTick()
    {
        timer.expires_after(interval);
        timer.async_wait([this](beast::error_code ec) {
            if (ec)
                return;
            task(false);
            waitForTick();
        });
    }
};

struct HttpServerState {
    using Settings = HttpServer::Settings;
    Settings settings;
    std::vector<std::unique_ptr<asio::io_context>> contexts;
    asio::thread_pool workers;
    std::deque<Listener> listeners;
    std::atomic<std::size_t> nextContext { 0 };
    std::unique_ptr<HttpUpkeep> upkeep;

    explicit HttpServerState(Settings s)
        : settings(s)
        , workers(std::size_t(std::max(1, s.workerThreads)))
    {
        for (int i = 0; i < std::max(1, s.ioThreads); ++i)
            contexts.push_back(std::make_unique<asio::io_context>(1));
    }

    void accept(Listener &listener);
    void serve(Listener &listener, tcp::socket socket);
    asio::io_context &nextIoContext();
};

namespace {

// One client connection: reads requests one after the other and answers each. Its one timer
// enforces the connection's current deadline; moving a deadline later costs nothing, the timer
// just waits again when it fires early. Lives as long as an operation of its own is pending.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(tcp::socket socket, const Listener &listener, HttpServerState &server)
        : m_socket(std::move(socket))
        , m_timer(m_socket.get_executor())
        , m_listener(listener)
        , m_server(server)
    {
        boost::system::error_code ignored;
        m_remote = m_socket.remote_endpoint(ignored).address().to_string(ignored);
    }

    ~Connection()
    {
        if (m_buffer.capacity() + m_bodyBytes >= trimThreshold)
            trimMemory();
    }

    void start()
    {
        m_deadline = Clock::now() + m_server.settings.headerTimeout;
        watch();
        readHeader();
    }

    auto executor() { return m_socket.get_executor(); }

private:
    using Parser = http::request_parser<http::string_body>;

    void setDeadline(Clock::time_point deadline)
    {
        m_deadline = deadline;
        if (deadline < m_timer.expiry())
            watch();
    }

    void watch()
    {
        m_timer.expires_at(m_deadline);
        m_timer.async_wait([self = shared_from_this()](beast::error_code ec) {
            if (ec == asio::error::operation_aborted || !self->m_socket.is_open())
                return;
            if (Clock::now() >= self->m_deadline)
                return self->close();
            self->watch();
        });
    }

    // A request's whole header must arrive within the header time of the connection's start
    // or of the previous answer, so an idle or a dribbling client is dropped alike.
    void readHeader()
    {
        m_parser.emplace();
        m_parser->header_limit(HttpServer::headerLimit);
        m_parser->body_limit(HttpServer::bodyLimit);
        http::async_read_header(m_socket, m_buffer, *m_parser,
            [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onHeader(ec); });
    }

    void onHeader(beast::error_code ec)
    {
        if (ec)
            return refuse(ec);
        if (m_parser->is_done())
            return onRequest();
        setDeadline(Clock::now() + m_server.settings.headerTimeout);
        // A client that asks first (curl does for larger bodies) is told to go on.
        if (beast::iequals(m_parser->get()[http::field::expect], "100-continue")) {
            m_continue.emplace(http::status::continue_, 11);
            return http::async_write(m_socket, *m_continue,
                [self = shared_from_this()](beast::error_code ec, std::size_t) {
                    self->m_continue.reset();
                    if (ec)
                        return self->close();
                    self->readBody();
                });
        }
        readBody();
    }

    void readBody()
    {
        http::async_read(m_socket, m_buffer, *m_parser,
            [self = shared_from_this()](beast::error_code ec, std::size_t) {
                if (ec)
                    return self->refuse(ec);
                self->onRequest();
            });
    }

    // A request that cannot be read: answered where an answer helps the client, then closed.
    void refuse(beast::error_code ec)
    {
        int status = 400;
        if (ec == http::error::end_of_stream || ec == asio::error::connection_reset
            || ec == asio::error::eof || ec == http::error::partial_message
            || ec == asio::error::operation_aborted)
            return close();
        if (ec == http::error::body_limit)
            status = 413;
        else if (ec == http::error::header_limit)
            // A request line the limit cannot hold is an address too long; otherwise the fields.
            // The parser fills in the target once it has the whole request line.
            status = m_parser->get().target().empty() ? 414 : 400;
        HttpSupport::Request request;
        request.remoteAddress = m_remote;
        if (m_parser) {
            request.method = std::string(m_parser->get().method_string());
            request.target = std::string(m_parser->get().target());
        }
        HttpSupport::Response response;
        response.status = status;
        m_keepAlive = false;
        send(request, std::move(response), false);
    }

    void onRequest()
    {
        http::request<http::string_body> message = m_parser->release();
        m_parser.reset();
        m_keepAlive = message.keep_alive();
        const bool head = message.method() == http::verb::head;
        auto request = std::make_shared<HttpSupport::Request>();
        request->method = std::string(message.method_string());
        request->target = std::string(message.target());
        request->remoteAddress = m_remote;
        const std::size_t query = request->target.find('?');
        request->path = HttpSupport::decodePercent(request->target.substr(0, query), false);
        if (query != std::string::npos)
            request->params = HttpSupport::parseQuery(request->target.substr(query + 1));
        for (const auto &field : message)
            request->headers.emplace_back(
                std::string(field.name_string()), std::string(field.value()));
        request->body = std::move(message.body());
        m_bodyBytes = request->body.size();

        HttpSupport::Response response;
        const HttpSupport::Routes::Route *route = nullptr;
        switch (message.method()) {
        case http::verb::get:
        case http::verb::head:
            route = m_listener.routes->find("GET", *request);
            break;
        case http::verb::unknown:
            response.status = 400;
            break;
        default:
            route = m_listener.routes->find(request->method, *request);
            break;
        }
        if (!route) {
            if (response.status == 0)
                response.status = 404;
            return send(*request, std::move(response), head);
        }
        if (runGuarded(*route, *request, response, false))
            return send(*request, std::move(response), head);
        // The handler has to wait: a worker runs it and hands the answer back to this
        // connection's own thread.
        m_deadline = Clock::now() + handlerTimeout;
        asio::post(m_server.workers, [self = shared_from_this(), route, request, head] {
            HttpSupport::Response response;
            self->runGuarded(*route, *request, response, true);
            asio::post(
                self->executor(), [self, request, head, response = std::move(response)]() mutable {
                    self->send(*request, std::move(response), head);
                });
        });
    }

    // Runs the route's handler; an exception from it answers 500. Returns false when a
    // handler that may wait, run where it must not, has to wait.
    static bool runGuarded(const HttpSupport::Routes::Route &route,
        const HttpSupport::Request &request, HttpSupport::Response &response, bool mayWait)
    {
        try {
            if (route.handler) {
                route.handler(request, response);
                return true;
            }
            if (route.waiting(request, response, mayWait) || mayWait)
                return true;
            response = {};
            return false;
        } catch (...) {
            response = {};
            response.status = 500;
        }
        return true;
    }

    void send(const HttpSupport::Request &request, HttpSupport::Response response, bool head)
    {
        if (response.status == 0)
            response.status = 404;
        if (response.status >= 400 && response.body.empty()) {
            response.body = "Error " + std::to_string(response.status) + "\n";
            response.contentType = "text/plain";
        }
        HttpSupport::logRequest(m_listener.label, request, response.status, response.body.size());
        m_response.emplace();
        http::response<http::string_body> &message = *m_response;
        message.version(11);
        message.result(unsigned(response.status));
        if (!response.contentType.empty())
            message.set(http::field::content_type, response.contentType);
        for (auto &[name, value] : response.headers)
            message.insert(name, value);
        message.keep_alive(m_keepAlive);
        message.content_length(response.body.size());
        if (!head)
            message.body() = std::move(response.body);
        setDeadline(Clock::now() + writeTimeout);
        http::async_write(
            m_socket, message, [self = shared_from_this()](beast::error_code ec, std::size_t) {
                self->m_response.reset();
                if (ec)
                    return self->close();
                if (!self->m_keepAlive)
                    return self->lingerClose();
                self->setDeadline(Clock::now() + self->m_server.settings.headerTimeout);
                self->readHeader();
            });
    }

    // Ends the connection once the client has stopped sending: closing with unread bytes
    // would reset it and could throw away the answer just sent.
    void lingerClose()
    {
        beast::error_code ignored;
        m_socket.shutdown(tcp::socket::shutdown_send, ignored);
        m_buffer.clear();
        m_buffer.shrink_to_fit();
        setDeadline(Clock::now() + lingerTimeout);
        drain();
    }

    void drain()
    {
        m_socket.async_read_some(m_buffer.prepare(4096),
            [self = shared_from_this()](beast::error_code ec, std::size_t bytes) {
                self->m_drained += bytes;
                if (ec || self->m_drained > maxDrained)
                    return self->close();
                self->drain();
            });
    }

    void close()
    {
        beast::error_code ignored;
        m_socket.shutdown(tcp::socket::shutdown_send, ignored);
        m_socket.close(ignored);
        m_timer.cancel();
    }

    tcp::socket m_socket;
    asio::steady_timer m_timer;
    Clock::time_point m_deadline;
    beast::flat_buffer m_buffer;
    std::optional<Parser> m_parser;
    std::optional<http::response<http::string_body>> m_response;
    std::optional<http::response<http::empty_body>> m_continue;
    const Listener &m_listener;
    HttpServerState &m_server;
    std::string m_remote;
    bool m_keepAlive = true;
    std::size_t m_bodyBytes = 0;
    std::size_t m_drained = 0;
};

} // namespace

void HttpServerState::serve(Listener &listener, tcp::socket socket)
{
    beast::error_code ignored;
    socket.set_option(tcp::no_delay(true), ignored);
    // Started on its own thread: a stream is never touched from two.
    auto connection = std::make_shared<Connection>(std::move(socket), listener, *this);
    asio::post(connection->executor(), [connection] { connection->start(); });
}

asio::io_context &HttpServerState::nextIoContext()
{
    return *contexts[nextContext++ % contexts.size()];
}

void HttpServerState::accept(Listener &listener)
{
    listener.acceptor.async_accept(
        nextIoContext(), [this, &listener](beast::error_code ec, tcp::socket socket) {
            if (ec == asio::error::operation_aborted)
                return;
            if (!ec) {
                serve(listener, std::move(socket));
                // The rest of a burst at once: one accept per turn of the loop would leave
                // connected clients waiting behind every other connection's work.
                for (int i = 0; i < maxAcceptBurst; ++i) {
                    tcp::socket next = listener.acceptor.accept(nextIoContext(), ec);
                    if (ec)
                        break;
                    serve(listener, std::move(next));
                }
            }
            accept(listener);
        });
}

HttpServer::HttpServer(Settings settings)
    : d(std::make_unique<HttpServerState>(settings))
{
}

HttpServer::~HttpServer()
{
    for (const auto &context : d->contexts)
        context->stop();
    d->workers.stop();
    d->workers.join();
}

int HttpServer::listen(
    const std::string &label, std::uint16_t port, const HttpSupport::Routes &routes)
{
    Listener &listener = d->listeners.emplace_back(
        Listener { label, &routes, tcp::acceptor(*d->contexts.front()) });
    beast::error_code ec;
    const tcp::endpoint endpoint(asio::ip::make_address_v4("127.0.0.1"), port);
    listener.acceptor.open(endpoint.protocol(), ec);
    if (!ec)
        listener.acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec)
        listener.acceptor.bind(endpoint, ec);
    if (!ec)
        listener.acceptor.listen(listenBacklog, ec);
    if (!ec)
        listener.acceptor.non_blocking(true, ec);
    if (ec) {
        d->listeners.pop_back();
        return -1;
    }
    d->accept(listener);
    return listener.acceptor.local_endpoint().port();
}

void HttpServer::setUpkeep(
    std::function<void(bool hangup)> task, std::chrono::milliseconds interval)
{
    // Set up before serving starts, so that a SIGHUP from then on never ends the process.
    d->upkeep = std::make_unique<HttpUpkeep>(*d->contexts.front(), std::move(task), interval);
}

int HttpServer::run()
{
    asio::io_context &first = *d->contexts.front();
    asio::signal_set stopSignals(first, SIGINT, SIGTERM);
    int caught = 0;
    stopSignals.async_wait([this, &caught](beast::error_code ec, int signal) {
        if (ec)
            return;
        caught = signal;
        for (Listener &listener : d->listeners) {
            beast::error_code ignored;
            listener.acceptor.close(ignored);
        }
        for (const auto &context : d->contexts)
            context->stop();
    });
    std::vector<std::thread> threads;
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> guards;
    for (const auto &context : d->contexts)
        guards.push_back(asio::make_work_guard(*context));
    for (std::size_t i = 1; i < d->contexts.size(); ++i)
        threads.emplace_back([context = d->contexts[i].get()] { context->run(); });
    first.run();
    for (std::thread &thread : threads)
        thread.join();
    return caught;
}
