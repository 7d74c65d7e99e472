// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/httpinfo.h"
#include "net/nameresolver.h"
#include "testsupport/loopbackserver.h"

#include <QTest>

#include <memory>

Q_DECLARE_METATYPE(ScriptedReply)

// Screen names looked up through the info server: request, replies, superseding and cache.
class TestNameResolver final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void requestCarriesTheNameRequestsFields();
    void replies_data();
    void replies();
    void silentServerTimesOut();
    void newerNameSupersedes();
    void sameNameWhilePendingIsNotAskedAgain();
    void answersFromTheCacheForAMinute();
    void failuresAreNotCached();
    void cacheStaysSmall();
    void badNamesSendNothing_data();
    void badNamesSendNothing();

private:
    ServiceHosts hosts() const;
    void route(const QString &name, const QByteArray &id)
    {
        info->route("/vkresolve.php?name=" + name.toLatin1(),
            ScriptedReply::http(200, "VK: Success\n" + id));
    }
    int asked() const { return info->count("/vkresolve.php"); }

    std::unique_ptr<LoopbackServer> info;
    std::unique_ptr<NameResolver> resolver;
    QStringList events;
    qint64 clock = 1000;
};

void TestNameResolver::init()
{
    info = std::make_unique<LoopbackServer>();
    resolver = std::make_unique<NameResolver>(hosts());
    resolver->setClock([this] { return clock; });
    connect(resolver.get(), &NameResolver::resolved, this,
        [this](const QString &name, const QString &id) { events << name + " = " + id; });
    connect(resolver.get(), &NameResolver::failed, this,
        [this](const QString &name, NameResolver::Failure failure) {
            events << name
                    + (failure == NameResolver::Failure::NotFound ? " not found" : " no answer");
        });
}

void TestNameResolver::cleanup()
{
    resolver.reset();
    info.reset();
    events.clear();
}

ServiceHosts TestNameResolver::hosts() const
{
    return { ServiceHost::parse(info->authority()), ServiceHost::parse("maker.example"),
        ServiceHost::parse("social.example") };
}

void TestNameResolver::requestCarriesTheNameRequestsFields()
{
    HttpInfo client(nullptr, hosts());
    client.requestInfo("1", true, false, {}, {});
    resolver->resolve("anna.smirnova");
    QTRY_COMPARE(info->requests().size(), 2);
    const RecordedRequest *name = &info->requests()[0];
    const RecordedRequest *resolve = &info->requests()[1];
    if (name->target.startsWith("/vkresolve"))
        std::swap(name, resolve);
    QCOMPARE(resolve->requestLine, "GET /vkresolve.php?name=anna.smirnova HTTP/1.1");
    QCOMPARE(resolve->fieldLines(), name->fieldLines());
    QCOMPARE(resolve->field("Host"), info->authority().toLatin1());
}

void TestNameResolver::replies_data()
{
    QTest::addColumn<ScriptedReply>("reply");
    QTest::addColumn<QString>("event");

    const auto ok = [](const QByteArray &body) { return ScriptedReply::http(200, body); };
    QTest::newRow("found") << ok("VK: Success\n4821") << "durov = 4821";
    QTest::newRow("line ends CR LF") << ok("VK: Success\r\n4821\r\n") << "durov = 4821";
    QTest::newRow("later lines ignored") << ok("VK: Success\n1\nPavel\nonline") << "durov = 1";
    QTest::newRow("leading zeros kept") << ok("VK: Success\n007") << "durov = 007";
    QTest::newRow("error status, marker")
        << ScriptedReply::http(404, "VK: Success\n5") << "durov = 5";
    QTest::newRow("no marker") << ok("VK: Error\nNo user") << "durov not found";
    QTest::newRow("unknown name, 404")
        << ScriptedReply::http(404, "Not found") << "durov not found";
    QTest::newRow("marker in lower case") << ok("vk: success\n5") << "durov not found";
    QTest::newRow("marker only") << ok("VK: Success") << "durov not found";
    QTest::newRow("empty ID line") << ok("VK: Success\n\n5") << "durov not found";
    QTest::newRow("not a number") << ok("VK: Success\nabc") << "durov not found";
    QTest::newRow("digits and letters") << ok("VK: Success\n12a") << "durov not found";
    QTest::newRow("negative") << ok("VK: Success\n-5") << "durov not found";
    QTest::newRow("two numbers") << ok("VK: Success\n1 2") << "durov not found";
    QTest::newRow("zero byte before the ID") << ok(QByteArray("VK: Success\n\0"
                                                              "12",
        15)) << "durov not found";
    QTest::newRow("empty body") << ok({}) << "durov not found";
    // A server in trouble has not looked the name up, whatever its body says.
    QTest::newRow("gateway without its API")
        << ScriptedReply::http(503, "VK: Error\nThe network's API did not answer")
        << "durov no answer";
    QTest::newRow("server error, empty") << ScriptedReply::http(500, {}) << "durov no answer";
    QTest::newRow("bad gateway page")
        << ScriptedReply::http(502, "<html>Bad Gateway</html>") << "durov no answer";
    QTest::newRow("bad request") << ScriptedReply::http(400, "VK: Error\nname")
                                 << "durov not found";
    QTest::newRow("closed without a reply") << ScriptedReply::raw({}) << "durov no answer";
    QTest::newRow("reset") << ScriptedReply::raw({}, ScriptedReply::End::Reset)
                           << "durov no answer";
    QTest::newRow("body cut short")
        << ScriptedReply::raw("HTTP/1.1 200 OK\r\nContent-Length: 99\r\n\r\nVK: Success\n5")
        << "durov no answer";
}

void TestNameResolver::replies()
{
    QFETCH(ScriptedReply, reply);
    QFETCH(QString, event);

    info->route("/vkresolve.php?name=durov", reply);
    resolver->resolve("durov");
    QVERIFY(resolver->isPending());
    QTRY_COMPARE(events, QStringList { event });
    QVERIFY(!resolver->isPending());
}

void TestNameResolver::silentServerTimesOut()
{
    resolver->setTransferTimeout(150);
    info->route("/vkresolve.php", ScriptedReply::silent());
    resolver->resolve("durov");
    QTRY_COMPARE(events, QStringList { "durov no answer" });
}

void TestNameResolver::newerNameSupersedes()
{
    // The superseded answer would come first, were it still awaited.
    info->route("/vkresolve.php?name=slow", ScriptedReply::http(200, "VK: Success\n1").after(50));
    info->route("/vkresolve.php?name=fast", ScriptedReply::http(200, "VK: Success\n2").after(250));
    resolver->resolve("slow");
    QTRY_COMPARE(info->count("/vkresolve.php?name=slow"), 1);
    resolver->resolve("fast");
    QCOMPARE(resolver->pendingName(), "fast");
    QTRY_COMPARE(events, QStringList { "fast = 2" });
}

void TestNameResolver::sameNameWhilePendingIsNotAskedAgain()
{
    info->route("/vkresolve.php", ScriptedReply::http(200, "VK: Success\n1").after(100));
    resolver->resolve("durov");
    QTRY_COMPARE(asked(), 1);
    resolver->resolve("Durov");
    // Had the second call asked again, the answer would name "Durov".
    QTRY_COMPARE(events, QStringList { "durov = 1" });
    QCOMPARE(asked(), 1);
}

void TestNameResolver::answersFromTheCacheForAMinute()
{
    route("durov", "1");
    resolver->resolve("durov");
    QTRY_COMPARE(events.size(), 1);

    clock += NameResolver::cacheLifetimeMs - 1;
    resolver->resolve("DUROV");
    QVERIFY(!resolver->isPending());
    QCOMPARE(events, QStringList({ "durov = 1", "DUROV = 1" }));

    clock += 1;
    resolver->resolve("durov");
    QVERIFY(resolver->isPending());
    QTRY_COMPARE(events.size(), 3);
    QCOMPARE(asked(), 2);
}

void TestNameResolver::failuresAreNotCached()
{
    resolver->resolve("nobody");
    QTRY_COMPARE(events, QStringList { "nobody not found" });
    resolver->resolve("nobody");
    QVERIFY(resolver->isPending());
    QTRY_COMPARE(events.size(), 2);
    QCOMPARE(asked(), 2);
}

void TestNameResolver::cacheStaysSmall()
{
    info->route("/vkresolve.php", ScriptedReply::http(200, "VK: Success\n9"));
    const int names = int(NameResolver::cacheCapacity) + 1;
    for (int i = 0; i < names; ++i) {
        ++clock;
        resolver->resolve(QStringLiteral("name%1").arg(i));
        QTRY_COMPARE(events.size(), i + 1);
    }
    // The newest stay, the oldest made room.
    resolver->resolve(QStringLiteral("name%1").arg(names - 1));
    QVERIFY(!resolver->isPending());
    resolver->resolve("name0");
    QVERIFY(resolver->isPending());
}

void TestNameResolver::badNamesSendNothing_data()
{
    QTest::addColumn<QString>("name");

    QTest::newRow("empty") << "";
    QTest::newRow("one character") << "d";
    QTest::newRow("33 characters") << QString(33, 'n');
    QTest::newRow("1000 characters") << QString(1000, 'n');
    QTest::newRow("Cyrillic") << QString::fromUtf8("\u0434\u0443\u0440\u043e\u0432");
    QTest::newRow("percent-encoded") << "%64urov";
    QTest::newRow("two segments") << "durov/photos";
    QTest::newRow("query") << "durov?x=1";
    QTest::newRow("blank") << "du rov";
    QTest::newRow("carriage return") << "du\rrov";
    QTest::newRow("line feed") << "du\nrov";
    QTest::newRow("zero") << QString("du") + QChar(0) + "rov";
}

void TestNameResolver::badNamesSendNothing()
{
    QFETCH(QString, name);
    resolver->resolve(name);
    QVERIFY(!resolver->isPending());
    QVERIFY(events.isEmpty());
    QVERIFY(info->requests().isEmpty());
}

QTEST_GUILESS_MAIN(TestNameResolver)
#include "tst_nameresolver.moc"
