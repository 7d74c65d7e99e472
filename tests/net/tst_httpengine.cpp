// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/httpengine.h"
#include "testsupport/loopbackserver.h"

#include <QTest>

#include <memory>
#include <tuple>

namespace {

HttpRequest get(const LoopbackServer &server, const QString &target)
{
    return { QStringLiteral("127.0.0.1"), server.port(), target, {} };
}

} // namespace

// The contract the info client builds on, over real loopback connections.
class TestHttpEngine final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void headerBeforeCompletion();
    void abortReportsInsideTheCall();
    void requestFromHeaderHandler_data();
    void requestFromHeaderHandler();

private:
    std::unique_ptr<LoopbackServer> server;
    std::unique_ptr<HttpEngine> engine;
    QStringList events;
};

void TestHttpEngine::init()
{
    server = std::make_unique<LoopbackServer>();
    engine = std::make_unique<HttpEngine>();
    connect(engine.get(), &HttpEngine::responseHeaderReceived, this,
        [this](int id, const HttpResponseHeader &header) {
            events << QStringLiteral("header %1 %2").arg(id).arg(header.statusCode);
        });
    connect(engine.get(), &HttpEngine::requestFinished, this, [this](int id, bool error) {
        events << QStringLiteral("finished %1 %2 %3")
                      .arg(id)
                      .arg(error ? "error" : "ok")
                      .arg(QString::fromLatin1(engine->body(id)));
    });
}

void TestHttpEngine::cleanup()
{
    engine.reset();
    server.reset();
    events.clear();
}

// Each request's header and body stay its own, even when the replies interleave.
void TestHttpEngine::headerBeforeCompletion()
{
    server->route("/slow", ScriptedReply::http(201, "slow body").holdingBack(4, 100));
    server->route("/fast", ScriptedReply::http(202, "fast body").after(30));
    const int slow = engine->request(get(*server, "/slow"));
    const int fast = engine->request(get(*server, "/fast"));
    QCOMPARE(events, QStringList());
    QTRY_COMPARE(events.size(), 4);
    for (const auto &[id, status, body] :
        { std::tuple(slow, 201, "slow body"), std::tuple(fast, 202, "fast body") }) {
        const qsizetype header = events.indexOf(QStringLiteral("header %1 %2").arg(id).arg(status));
        QVERIFY(header >= 0);
        QVERIFY(header < events.indexOf(QStringLiteral("finished %1 ok %2").arg(id).arg(body)));
    }
    QVERIFY(!engine->hasPendingRequests());
    QCOMPARE(engine->body(slow), QByteArray());
}

void TestHttpEngine::abortReportsInsideTheCall()
{
    server->route("/silent", ScriptedReply::silent());
    server->route("/late", ScriptedReply::http(200, "late").after(50));
    server->route("/next", ScriptedReply::http(200, "next").after(100));
    const int first = engine->request(get(*server, "/silent"));
    const int second = engine->request(get(*server, "/late"));
    QTRY_COMPARE(server->requests().size(), 2);
    engine->abort();
    QCOMPARE(events,
        (QStringList { QStringLiteral("finished %1 error ").arg(first),
            QStringLiteral("finished %1 error ").arg(second) }));
    QVERIFY(!engine->hasPendingRequests());

    // Nothing more of the dropped ones, though the server still answers one of them.
    const int next = engine->request(get(*server, "/next"));
    QTRY_COMPARE(events.size(), 4);
    QCOMPARE(events.mid(2),
        (QStringList { QStringLiteral("header %1 200").arg(next),
            QStringLiteral("finished %1 ok next").arg(next) }));
}

void TestHttpEngine::requestFromHeaderHandler_data()
{
    QTest::addColumn<bool>("abortFirst");
    QTest::newRow("after an abort") << true;
    QTest::newRow("beside the running one") << false;
}

void TestHttpEngine::requestFromHeaderHandler()
{
    QFETCH(bool, abortFirst);

    server->route("/one", ScriptedReply::http(302, "one").holdingBack(3, 50));
    server->route("/two", ScriptedReply::http(200, "two"));
    int second = 0;
    connect(engine.get(), &HttpEngine::responseHeaderReceived, this,
        [&](int, const HttpResponseHeader &header) {
            if (header.statusCode != 302)
                return;
            if (abortFirst)
                engine->abort();
            second = engine->request(get(*server, "/two"));
        });
    const int first = engine->request(get(*server, "/one"));
    QTRY_VERIFY(events.contains(QStringLiteral("finished %1 ok two").arg(second)));
    QTRY_VERIFY(!engine->hasPendingRequests());
    const QString firstEnd = abortFirst ? QStringLiteral("finished %1 error ").arg(first)
                                        : QStringLiteral("finished %1 ok one").arg(first);
    QCOMPARE(events.count(firstEnd), 1);
    QCOMPARE(events.filter(QStringLiteral("finished %1 ").arg(first)).size(), 1);
    QCOMPARE(server->count("/two"), 1);
}

QTEST_GUILESS_MAIN(TestHttpEngine)
#include "tst_httpengine.moc"
