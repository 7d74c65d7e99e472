// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "httpserver.h"

#include <boost/asio/bind_executor.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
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
constexpr auto writeTimeout = std::chrono::seconds(10);
constexpr auto lingerTimeout = std::chrono::seconds(2);
constexpr std::size_t maxDrained = 1024 * 1024;
// A connection whose buffers grew past this gives the memory back to the system when it ends.
constexpr std::size_t trimThreshold = 256 * 1024;

struct Listener {
    std::string label;
    const HttpSupport::Routes *routes = nullptr;
    HttpEngine::InlineRunner runInline;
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

struct HttpEngineState {
    using Settings = HttpEngine::Settings;
    Settings settings;
    std::vector<std::unique_ptr<asio::io_context>> contexts;
    asio::thread_pool workers;
    std::deque<Listener> listeners;
    std::atomic<std::size_t> nextContext { 0 };

    explicit HttpEngineState(Settings s)
        : settings(s)
        , workers(std::size_t(std::max(1, s.workerThreads)))
    {
        for (int i = 0; i < std::max(1, s.ioThreads); ++i)
            contexts.push_back(std::make_unique<asio::io_context>(1));
    }

    void accept(Listener &listener);
};

namespace {

// One client connection: reads requests one after the other, answers each, and keeps to its
// deadlines. Lives as long as an operation of its own is pending.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(tcp::socket socket, const Listener &listener, HttpEngineState &engine)
        : m_stream(std::move(socket))
        , m_listener(listener)
        , m_engine(engine)
    {
        boost::system::error_code ignored;
        m_remote = m_stream.socket().remote_endpoint(ignored).address().to_string(ignored);
    }

    ~Connection()
    {
        if (m_buffer.capacity() + m_bodyBytes >= trimThreshold)
            trimMemory();
    }

    void start() { readHeader(Clock::now()); }

private:
    using Parser = http::request_parser<http::string_body>;

    // The next request on a kept-alive connection: its first bytes within the idle time, then
    // the rest of the header within the header time.
    void awaitNext()
    {
        if (m_buffer.size() > 0)
            return readHeader(Clock::now());
        m_stream.expires_after(m_engine.settings.idleTimeout);
        m_stream.async_read_some(m_buffer.prepare(1024),
            [self = shared_from_this()](beast::error_code ec, std::size_t bytes) {
                if (ec)
                    return self->close();
                self->m_buffer.commit(bytes);
                self->readHeader(Clock::now());
            });
    }

    void readHeader(Clock::time_point start)
    {
        m_parser.emplace();
        m_parser->header_limit(HttpEngine::headerLimit);
        m_parser->body_limit(HttpEngine::bodyLimit);
        m_stream.expires_at(start + m_engine.settings.headerTimeout);
        http::async_read_header(m_stream, m_buffer, *m_parser,
            [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onHeader(ec); });
    }

    void onHeader(beast::error_code ec)
    {
        if (ec)
            return refuse(ec);
        if (m_parser->is_done())
            return onRequest();
        m_stream.expires_after(m_engine.settings.headerTimeout);
        http::async_read(m_stream, m_buffer, *m_parser,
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
        if (ec == http::error::end_of_stream || ec == beast::error::timeout
            || ec == asio::error::connection_reset || ec == asio::error::eof
            || ec == http::error::partial_message || ec == asio::error::operation_aborted)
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
        const HttpSupport::Handler *handler = nullptr;
        switch (message.method()) {
        case http::verb::get:
        case http::verb::head:
            handler = m_listener.routes->find("GET", *request);
            break;
        case http::verb::unknown:
            response.status = 400;
            break;
        default:
            handler = m_listener.routes->find(request->method, *request);
            break;
        }
        if (!handler) {
            if (response.status == 0)
                response.status = 404;
            return send(*request, std::move(response), head);
        }
        if (runGuarded(*handler, *request, response, true))
            return send(*request, std::move(response), head);
        // The handler has to wait: a worker runs it and hands the answer back to this
        // connection's own thread.
        asio::post(m_engine.workers, [self = shared_from_this(), handler, request, head] {
            HttpSupport::Response response;
            self->runGuarded(*handler, *request, response, false);
            asio::post(self->m_stream.get_executor(),
                [self, request, head, response = std::move(response)]() mutable {
                    self->send(*request, std::move(response), head);
                });
        });
    }

    // Runs the handler; an exception from it answers 500. Returns false when the handler run
    // inline has to wait.
    bool runGuarded(const HttpSupport::Handler &handler, const HttpSupport::Request &request,
        HttpSupport::Response &response, bool inlineRun)
    {
        try {
            if (inlineRun && m_listener.runInline)
                return m_listener.runInline(handler, request, response);
            handler(request, response);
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
        m_stream.expires_after(writeTimeout);
        http::async_write(
            m_stream, message, [self = shared_from_this()](beast::error_code ec, std::size_t) {
                self->m_response.reset();
                if (ec)
                    return self->close();
                if (!self->m_keepAlive)
                    return self->lingerClose();
                self->awaitNext();
            });
    }

    // Ends the connection once the client has stopped sending: closing with unread bytes
    // would reset it and could throw away the answer just sent.
    void lingerClose()
    {
        beast::error_code ignored;
        m_stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
        m_buffer.clear();
        m_buffer.shrink_to_fit();
        m_stream.expires_after(lingerTimeout);
        drain();
    }

    void drain()
    {
        m_stream.async_read_some(m_buffer.prepare(4096),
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
        m_stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
        m_stream.close();
    }

    beast::tcp_stream m_stream;
    beast::flat_buffer m_buffer;
    std::optional<Parser> m_parser;
    std::optional<http::response<http::string_body>> m_response;
    const Listener &m_listener;
    HttpEngineState &m_engine;
    std::string m_remote;
    bool m_keepAlive = true;
    std::size_t m_bodyBytes = 0;
    std::size_t m_drained = 0;
};

} // namespace

void HttpEngineState::accept(Listener &listener)
{
    asio::io_context &context = *contexts[nextContext++ % contexts.size()];
    listener.acceptor.async_accept(
        context.get_executor(), [this, &listener](beast::error_code ec, tcp::socket socket) {
            if (ec == asio::error::operation_aborted)
                return;
            if (!ec) {
                socket.set_option(tcp::no_delay(true), ec);
                std::make_shared<Connection>(std::move(socket), listener, *this)->start();
            }
            accept(listener);
        });
}

HttpEngine::HttpEngine(Settings settings)
    : d(std::make_unique<HttpEngineState>(settings))
{
}

HttpEngine::~HttpEngine()
{
    for (const auto &context : d->contexts)
        context->stop();
    d->workers.stop();
    d->workers.join();
}

int HttpEngine::listen(const std::string &label, std::uint16_t port,
    const HttpSupport::Routes &routes, InlineRunner runInline)
{
    Listener &listener = d->listeners.emplace_back(
        Listener { label, &routes, std::move(runInline), tcp::acceptor(*d->contexts.front()) });
    beast::error_code ec;
    const tcp::endpoint endpoint(asio::ip::make_address_v4("127.0.0.1"), port);
    listener.acceptor.open(endpoint.protocol(), ec);
    if (!ec)
        listener.acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec)
        listener.acceptor.bind(endpoint, ec);
    if (!ec)
        listener.acceptor.listen(listenBacklog, ec);
    if (ec) {
        d->listeners.pop_back();
        return -1;
    }
    d->accept(listener);
    return listener.acceptor.local_endpoint().port();
}

int HttpEngine::run()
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
