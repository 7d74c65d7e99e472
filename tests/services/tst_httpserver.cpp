// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "httpprobe.h"
#include "services/http/httpserver.h"

#include <QTest>

#include <csignal>
#include <mutex>
#include <stdexcept>
#include <thread>

// The server in-process: where each kind of route runs, and how often.
class TestHttpServer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void routeRunsWhereItMay_data();
    void routeRunsWhereItMay();

private:
    // One run of a handler: whether it was allowed to wait, and on the I/O threads or not.
    struct Run {
        bool mayWait = false;
        bool onIoThread = false;
        bool operator==(const Run &) const = default;
    };
    void record(const HttpSupport::Request &req, bool mayWait);
    QUrl url(const QString &path) const;

    HttpServer m_server { { .ioThreads = 1, .workerThreads = 2 } };
    HttpSupport::Routes m_routes;
    std::thread m_serving;
    std::thread::id m_ioThread;
    int m_port = -1;
    std::mutex m_mutex;
    QMap<std::string, QList<Run>> m_runs;
};

void TestHttpServer::record(const HttpSupport::Request &req, bool mayWait)
{
    std::lock_guard lock(m_mutex);
    m_runs[req.path].append({ mayWait, std::this_thread::get_id() == m_ioThread });
}

QUrl TestHttpServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path));
}

void TestHttpServer::initTestCase()
{
    m_routes.get("/inline", [this](const HttpSupport::Request &req, HttpSupport::Response &res) {
        record(req, false);
        res.status = 200;
        res.body = "inline";
    });
    // Answers without waiting.
    m_routes.getMayWait("/at-hand",
        [this](const HttpSupport::Request &req, HttpSupport::Response &res, bool mayWait) {
            record(req, mayWait);
            res.status = 200;
            res.body = "at hand";
            return true;
        });
    // Needs to wait; what it wrote before saying so must not reach the client.
    m_routes.getMayWait(
        "/wait", [this](const HttpSupport::Request &req, HttpSupport::Response &res, bool mayWait) {
            record(req, mayWait);
            res.status = 200;
            res.body = mayWait ? "waited" : "half an answer";
            return mayWait;
        });
    m_routes.getMayWait(
        "/fails", [this](const HttpSupport::Request &req, HttpSupport::Response &, bool mayWait) {
            record(req, mayWait);
            if (mayWait)
                throw std::runtime_error("broken");
            return false;
        });
    m_routes.get("/whoami", [this](const HttpSupport::Request &, HttpSupport::Response &res) {
        m_ioThread = std::this_thread::get_id();
        res.status = 204;
    });
    m_port = m_server.listen("test", 0, m_routes);
    QVERIFY(m_port > 0);
    m_serving = std::thread([this] { m_server.run(); });
    QCOMPARE(httpGet(url("/whoami")).status, 204);
}

void TestHttpServer::cleanupTestCase()
{
    // Caught by the server, which is serving by now: the first answer came from it.
    if (m_serving.joinable()) {
        std::raise(SIGTERM);
        m_serving.join();
    }
}

void TestHttpServer::routeRunsWhereItMay_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QList<Run>>("runs");

    const Run onIo { false, true };
    const Run onWorker { true, false };
    QTest::newRow("plain route") << "/inline" << 200 << QByteArray("inline") << QList { onIo };
    QTest::newRow("may wait, answered at once")
        << "/at-hand" << 200 << QByteArray("at hand") << QList { onIo };
    QTest::newRow("may wait, waits on a worker")
        << "/wait" << 200 << QByteArray("waited") << QList { onIo, onWorker };
    QTest::newRow("fails on the worker")
        << "/fails" << 500 << QByteArray("Error 500\n") << QList { onIo, onWorker };
}

void TestHttpServer::routeRunsWhereItMay()
{
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QList<Run>, runs);

    const HttpAnswer answer = httpGet(url(path));
    QCOMPARE(answer.status, status);
    QCOMPARE(answer.body, body);
    std::lock_guard lock(m_mutex);
    QCOMPARE(m_runs.take(path.toStdString()), runs);
}

QTEST_GUILESS_MAIN(TestHttpServer)
#include "tst_httpserver.moc"
