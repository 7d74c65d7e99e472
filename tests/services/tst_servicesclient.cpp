// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/httpengine.h"
#include "net/httpinfo.h"
#include "net/nameresolver.h"
#include "testsupport/servicesprocess.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// The program's info client against the real quorvel-services: both sources end to end.
class TestServicesClient : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void infoServer_data();
    void infoServer();
    void multiStatus();
    void screenNames();
    void ownLogin_data();
    void ownLogin();
    void loginIsReused();
    void wrongPassword();
    void expiredSession();
    void servicesRestarted();

private:
    void startClient(const ServicesProcess &server);
    void waitUntilIdle();
    int logins(ServicesProcess &server);

    ServicesProcess services { { "--status-step", "0" } };
    ServicesProcess expiring { { "--status-step", "0", "--session-lifetime", "0" } };
    std::unique_ptr<HttpInfo> client;
    QStringList events;
    QStringList notices;
};

void TestServicesClient::initTestCase()
{
    QVERIFY(services.start());
    QVERIFY(expiring.start());
}

void TestServicesClient::init()
{
    startClient(services);
    HttpInfo::setAuthorizationNotice(
        [this](const QString &title, const QString &) { notices << title; });
}

void TestServicesClient::cleanup()
{
    HttpInfo::setAuthorizationNotice({});
    client.reset();
    events.clear();
    notices.clear();
}

void TestServicesClient::startClient(const ServicesProcess &server)
{
    const ServiceHosts hosts { ServiceHost::parse(
                                   QStringLiteral("127.0.0.1:%1").arg(server.infoPort())),
        ServiceHost::parse("localhost"), ServiceHost::parse(server.socialAuthority()) };
    client = std::make_unique<HttpInfo>(nullptr, hosts);
    HttpInfo *c = client.get();
    connect(
        c, &HttpInfo::nameReceived, this, [this](const QString &id) { events << "name " + id; });
    connect(c, &HttpInfo::avatarReceived, this,
        [this](const QString &id) { events << "avatar " + id; });
    connect(c, &HttpInfo::nameFailed, this,
        [this](const QString &id) { events << "nameFailed " + id; });
    connect(c, &HttpInfo::avatarFailed, this,
        [this](const QString &id) { events << "avatarFailed " + id; });
    connect(c, &HttpInfo::multiStatusReceived, this, [this] { events << "multiStatus"; });
    connect(c, &HttpInfo::multiStatusFailed, this, [this] { events << "multiStatusFailed"; });
}

void TestServicesClient::waitUntilIdle()
{
    HttpEngine *engine = client->findChild<HttpEngine *>();
    QTRY_VERIFY(!engine->hasPendingRequests());
}

int TestServicesClient::logins(ServicesProcess &server)
{
    return int(server.output().count(" GET /login.php?"));
}

void TestServicesClient::infoServer_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("online");
    QTest::addColumn<QSize>("avatar");

    QTest::newRow("cyrillic") << "1" << u"Анна Смирнова"_s << true << QSize(100, 134);
    QTest::newRow("latin, offline") << "7"
                                    << "John Carter" << false << QSize(100, 134);
    QTest::newRow("html characters") << "314"
                                     << "<b>&\"Tom\"</b>" << true << QSize(100, 134);
    QTest::newRow("large picture")
        << "512"
        << "Alexandra Catherine Montgomery-Worthington III" << true << QSize(200, 200);
    QTest::newRow("no picture") << "4096" << u"Сергей Иванов"_s << true << QSize();
}

void TestServicesClient::infoServer()
{
    QFETCH(QString, id);
    QFETCH(QString, name);
    QFETCH(bool, online);
    QFETCH(QSize, avatar);

    client->requestInfo(id, false, false, {}, {});
    const QStringList expected = avatar.isValid() ? QStringList { "name " + id, "avatar " + id }
                                                  : QStringList { "name " + id };
    QTRY_COMPARE(events, expected);
    waitUntilIdle();
    QCOMPARE(events, expected);
    QCOMPARE(client->names.value(id), name);
    QCOMPARE(client->online, online);
    QCOMPARE(client->avatars.contains(id), avatar.isValid());
    QCOMPARE(client->avatars.value(id).pixmap().size(), avatar.isValid() ? avatar : QSize(0, 0));
}

void TestServicesClient::multiStatus()
{
    client->requestMultiStatus({ "1", "7", "999" });
    QTRY_COMPARE(events, QStringList { "multiStatus" });
    QCOMPARE(client->statusList, (QStringList { "1=online", "7=offline", "999=unknown" }));
}

void TestServicesClient::screenNames()
{
    const ServiceHosts hosts { ServiceHost::parse(
                                   QStringLiteral("127.0.0.1:%1").arg(services.infoPort())),
        ServiceHost::parse("localhost"), ServiceHost::parse(services.socialAuthority()) };
    NameResolver resolver(hosts);
    connect(&resolver, &NameResolver::resolved, this,
        [this](const QString &name, const QString &id) { events << name + " = " + id; });
    connect(&resolver, &NameResolver::failed, this,
        [this](const QString &name, NameResolver::Failure) { events << name + " failed"; });
    resolver.resolve("bob.smith");
    QTRY_COMPARE(events, QStringList { "bob.smith = 7654321" });
    resolver.resolve("durov");
    QTRY_COMPARE(events, QStringList({ "bob.smith = 7654321", "durov failed" }));
}

void TestServicesClient::ownLogin_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("online");
    QTest::addColumn<QSize>("avatar");

    QTest::newRow("cyrillic") << "demo@quorvel.local"
                              << "demo1234"
                              << "1" << u"Анна Смирнова"_s << true << QSize(100, 134);
    QTest::newRow("offline, blanks around the login") << "  demo@quorvel.local "
                                                      << " demo1234"
                                                      << "8192"
                                                      << "Liam O'Brien" << false << QSize(100, 134);
    QTest::newRow("cyrillic password")
        << "ivan@quorvel.local" << u"тайный пароль"_s << "10001"
        << u"Екатерина Великолепная-Александровна"_s << true << QSize(130, 174);
    // The page escapes the name as HTML; the client gives it back as the user wrote it.
    QTest::newRow("escaped name") << "demo@quorvel.local"
                                  << "demo1234"
                                  << "314"
                                  << "<b>&\"Tom\"</b>" << true << QSize(100, 134);
    QTest::newRow("relative picture address") << "demo@quorvel.local"
                                              << "demo1234"
                                              << "4096" << u"Сергей Иванов"_s << true << QSize();
}

void TestServicesClient::ownLogin()
{
    QFETCH(QString, email);
    QFETCH(QString, password);
    QFETCH(QString, id);
    QFETCH(QString, name);
    QFETCH(bool, online);
    QFETCH(QSize, avatar);

    client->requestInfo(id, false, true, email, password);
    const QStringList expected = avatar.isValid() ? QStringList { "name " + id, "avatar " + id }
                                                  : QStringList { "name " + id };
    QTRY_COMPARE(events, expected);
    waitUntilIdle();
    QCOMPARE(events, expected);
    QCOMPARE(notices, QStringList());
    QCOMPARE(client->names.value(id), name);
    QCOMPARE(client->online, online);
    QCOMPARE(client->avatars.contains(id), avatar.isValid());
    QCOMPARE(client->avatars.value(id).pixmap().size(), avatar.isValid() ? avatar : QSize(0, 0));
}

void TestServicesClient::loginIsReused()
{
    ServicesProcess fresh({ "--status-step", "0" });
    QVERIFY(fresh.start());
    startClient(fresh);
    client->requestInfo("7", true, true, "demo@quorvel.local", "demo1234");
    QTRY_COMPARE(events, QStringList { "name 7" });
    client->requestInfo("42", true, true, "demo@quorvel.local", "demo1234");
    QTRY_COMPARE(events, (QStringList { "name 7", "name 42" }));
    QCOMPARE(client->online, true);
    QTRY_VERIFY(fresh.output().contains(" GET /search.php?id=42 200 "));
    QCOMPARE(logins(fresh), 1);
}

void TestServicesClient::wrongPassword()
{
    client->requestInfo("7", false, true, "demo@quorvel.local", "wrong");
    QTRY_COMPARE(notices, QStringList { "Authorization error" });
    waitUntilIdle();
    QCOMPARE(events, QStringList());
    QVERIFY(!client->names.contains("7"));
}

// Sessions that end at once: the client logs in again silently once, then gives up.
void TestServicesClient::expiredSession()
{
    startClient(expiring);
    const int before = logins(expiring);
    client->requestInfo("7", false, true, "demo@quorvel.local", "demo1234");
    QTRY_COMPARE(notices, QStringList { "Authorization error" });
    waitUntilIdle();
    QCOMPARE(events, QStringList());
    QTRY_COMPARE(expiring.output().count(" GET /search.php?id=7 302 "), 2);
    QCOMPARE(logins(expiring), before + 2);
}

// The services restarted while logged in: their sessions are gone, the password is right.
void TestServicesClient::servicesRestarted()
{
    auto first = std::make_unique<ServicesProcess>(QStringList { "--status-step", "0" });
    QVERIFY(first->start());
    const QStringList samePorts { "--status-step", "0", "--info-port",
        QString::number(first->infoPort()), "--social-port", QString::number(first->socialPort()) };
    startClient(*first);
    client->requestInfo("7", true, true, "demo@quorvel.local", "demo1234");
    QTRY_COMPARE(events, QStringList { "name 7" });
    first.reset();

    ServicesProcess second(samePorts);
    QVERIFY(second.start());
    client->requestInfo("42", true, true, "demo@quorvel.local", "demo1234");
    QTRY_COMPARE(events, (QStringList { "name 7", "name 42" }));
    QCOMPARE(notices, QStringList());
    QTRY_VERIFY(second.output().contains(" GET /search.php?id=42 200 "));
    QCOMPARE(logins(second), 1);
}

QTEST_MAIN(TestServicesClient)
#include "tst_servicesclient.moc"
