// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/sites/cp1251.h"
#include "services/users/demo/datafiles.h"
#include "services/sites/linktable.h"
#include "services/accounts/loginthrottle.h"
#include "services/accounts/passwordhash.h"
#include "services/accounts/sessionstore.h"

#include <QBuffer>
#include <QTest>
#include <QTextCodec>

using namespace Qt::StringLiterals;

// The data folder's file formats, the session store and the login throttle, without a server.
class TestServiceData : public QObject {
    Q_OBJECT

private slots:
    void readsUsers();
    void rejectsBadUsers_data();
    void rejectsBadUsers();
    void readsAccounts();
    void scheduleRepeats_data();
    void scheduleRepeats();
    void sessionsExpireAndStayBounded();
    void loginLocksGrowAndEnd();
    void loginThrottleStaysBounded();
    void passwordHashes_data();
    void passwordHashes();
    void linkTable();
    void rejectsBadLinkTables_data();
    void rejectsBadLinkTables();
    void namesInTheCodePage_data();
    void namesInTheCodePage();
};

void TestServiceData::readsUsers()
{
    QBuffer buffer;
    buffer.setData("# comment\n\n7\tJohn  Carter\t7.png\t100x134\to-\r\n"
                   "42\t\xd0\x81\xd0\xbb\xd0\xba\xd0\xb0\t-\t-\t-\tyolka.42\n");
    buffer.open(QIODevice::ReadOnly);
    QString error;
    const std::optional<QList<ServiceUser>> users = DataFiles::readUsers(&buffer, &error);
    QVERIFY2(users, qPrintable(error));
    QCOMPARE(users->size(), 2);
    QCOMPARE(users->at(0).name, "John  Carter");
    QCOMPARE(users->at(0).avatarFile, "7.png");
    QCOMPARE(users->at(0).avatarSize, QSize(100, 134));
    QCOMPARE(users->at(0).schedule, "o-");
    QVERIFY(users->at(0).screenName.isEmpty());
    QCOMPARE(users->at(1).name, u"Ёлка"_s);
    QVERIFY(users->at(1).avatarFile.isEmpty());
    QCOMPARE(users->at(1).screenName, "yolka.42");
}

void TestServiceData::rejectsBadUsers_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("error");

    QTest::newRow("too few fields")
        << QByteArray("7\tJohn\t7.png\t100x134\n") << "line 1: expected 5";
    QTest::newRow("id with letters") << QByteArray("7a\tJohn\t-\t-\to\n") << "line 1: the ID";
    QTest::newRow("twice") << QByteArray("7\tA\t-\t-\to\n\n7\tB\t-\t-\to\n")
                           << "line 3: the ID 7 is listed twice";
    QTest::newRow("empty name") << QByteArray("7\t \t-\t-\to\n") << "line 1: the name is empty";
    QTest::newRow("picture path") << QByteArray("7\tA\t../x.png\t10x10\to\n")
                                  << "not a picture file name";
    QTest::newRow("picture without size") << QByteArray("7\tA\t7.png\t-\to\n") << "needs a size";
    QTest::newRow("size without picture") << QByteArray("7\tA\t-\t10x10\to\n") << "needs a size";
    QTest::newRow("zero size") << QByteArray("7\tA\t7.png\t0x10\to\n") << "needs a size";
    QTest::newRow("schedule") << QByteArray("7\tA\t-\t-\tonline\n") << "schedule";
    QTest::newRow("empty schedule") << QByteArray("7\tA\t-\t-\t\n") << "schedule";
    QTest::newRow("seven fields") << QByteArray("7\tA\t-\t-\to\tann\tx\n") << "expected 5 or 6";
    QTest::newRow("empty screen name")
        << QByteArray("7\tA\t-\t-\to\t\n") << "\"\" is not a screen name";
    QTest::newRow("one-letter screen name")
        << QByteArray("7\tA\t-\t-\to\tx\n") << "\"x\" is not a screen name";
    QTest::newRow("33-letter screen name")
        << QByteArray("7\tA\t-\t-\to\t" + QByteArray(33, 'x') + "\n") << "is not a screen name";
    QTest::newRow("screen name with a blank")
        << QByteArray("7\tA\t-\t-\to\tan n\n") << "is not a screen name";
    QTest::newRow("screen name that is an ID address")
        << QByteArray("7\tA\t-\t-\to\tid42\n") << "\"id42\" is not a screen name";
    QTest::newRow("screen name twice, other case")
        << QByteArray("7\tA\t-\t-\to\tann\n8\tB\t-\t-\to\tAnn\n")
        << "line 2: the screen name Ann is listed twice";
}

void TestServiceData::rejectsBadUsers()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, error);

    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    QString problem;
    QVERIFY(!DataFiles::readUsers(&buffer, &problem));
    QVERIFY2(problem.contains(error), qPrintable(problem));
}

void TestServiceData::readsAccounts()
{
    QByteArray text("# logins\na@b.c\tsecret words\n");
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    QString error;
    const std::optional<QList<ServiceAccount>> accounts = DataFiles::readAccounts(&buffer, &error);
    QVERIFY(accounts);
    QCOMPARE(accounts->size(), 1);
    QCOMPARE(accounts->first().password, "secret words");

    QByteArray broken("a@b.c secret\n");
    QBuffer brokenBuffer(&broken);
    brokenBuffer.open(QIODevice::ReadOnly);
    QVERIFY(!DataFiles::readAccounts(&brokenBuffer, &error));
    QVERIFY(error.startsWith("line 1:"));
}

void TestServiceData::scheduleRepeats_data()
{
    QTest::addColumn<QString>("schedule");
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<int>("step");
    QTest::addColumn<bool>("online");

    QTest::newRow("first step") << "o--" << qint64(0) << 10 << true;
    QTest::newRow("end of first step") << "o--" << qint64(9) << 10 << true;
    QTest::newRow("second step") << "o--" << qint64(10) << 10 << false;
    QTest::newRow("wraps around") << "o--" << qint64(30) << 10 << true;
    QTest::newRow("large time") << "-o" << qint64(1'781'000'001) << 1 << true;
    QTest::newRow("stopped clock") << "o-" << qint64(1'781'000'001) << 0 << true;
}

void TestServiceData::scheduleRepeats()
{
    QFETCH(QString, schedule);
    QFETCH(qint64, seconds);
    QFETCH(int, step);
    QFETCH(bool, online);

    ServiceUser user;
    user.schedule = schedule;
    QCOMPARE(user.onlineAt(seconds, step), online);
}

void TestServiceData::sessionsExpireAndStayBounded()
{
    SessionStore store(std::chrono::seconds(60), 3);
    const std::string first = store.open();
    const std::string second = store.open();
    QVERIFY(first != second);
    QVERIFY(store.isValid(first));
    store.open();
    store.open();
    QVERIFY(!store.isValid(first));
    QVERIFY(store.isValid(second));
    QVERIFY(!store.isValid(""));

    SessionStore expiring(std::chrono::seconds(0));
    QVERIFY(!expiring.isValid(expiring.open()));
}

void TestServiceData::loginLocksGrowAndEnd()
{
    using namespace std::chrono_literals;
    LoginThrottle throttle({ .allowedFailures = 3, .firstLock = 1000ms, .longestLock = 3500ms });
    auto now = LoginThrottle::Clock::now();
    for (int i = 0; i < 2; ++i)
        throttle.recordFailure("Ann@Example.org", now);
    QVERIFY(throttle.mayTry("ann@example.org", now));
    throttle.recordFailure("ANN@example.org", now);
    QVERIFY(!throttle.mayTry("ann@example.org", now));
    QVERIFY(!throttle.mayTry("ann@example.org", now + 999ms));
    QVERIFY(throttle.mayTry("bob@example.org", now));
    QVERIFY(throttle.mayTry("ann@example.org", now + 1000ms));

    // Each wrong login after the first lock doubles the next one, up to the longest.
    for (const auto lock : { 2000ms, 3500ms, 3500ms }) {
        now += 5s;
        throttle.recordFailure("ann@example.org", now);
        QVERIFY(!throttle.mayTry("ann@example.org", now + lock - 1ms));
        QVERIFY(throttle.mayTry("ann@example.org", now + lock));
    }

    // A right login starts the count again.
    throttle.recordSuccess("ann@example.org");
    now += 5s;
    throttle.recordFailure("ann@example.org", now);
    QVERIFY(throttle.mayTry("ann@example.org", now));
}

void TestServiceData::loginThrottleStaysBounded()
{
    using namespace std::chrono_literals;
    LoginThrottle throttle({ .allowedFailures = 1, .firstLock = 10s, .capacity = 2 });
    const auto now = LoginThrottle::Clock::now();
    throttle.recordFailure("locked@example.org", now);
    throttle.recordFailure("a@example.org", now - 1h);
    // Full: the record whose lock has ended makes room, the locked one stays.
    throttle.recordFailure("b@example.org", now);
    QVERIFY(!throttle.mayTry("locked@example.org", now));
    QVERIFY(!throttle.mayTry("b@example.org", now));
    // Full of locked e-mails: a new one goes uncounted, the locked ones stay locked.
    throttle.recordFailure("c@example.org", now);
    QVERIFY(throttle.mayTry("c@example.org", now));
    QVERIFY(!throttle.mayTry("locked@example.org", now));
}

void TestServiceData::passwordHashes_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");

    const QString hash = QString::fromLatin1(PasswordHash::make(u"пароль 1"_s));
    QString tampered = hash;
    tampered[tampered.size() - 3] = tampered[tampered.size() - 3] == 'A' ? 'B' : 'A';
    QStringList parts = hash.split('$');
    parts[1] = QString::number(PasswordHash::defaultRounds + 1);
    QTest::newRow("right password") << hash << u"пароль 1"_s << true;
    QTest::newRow("wrong password") << hash << u"пароль 2"_s << false;
    QTest::newRow("empty password") << hash << QString() << false;
    QTest::newRow("tampered hash") << tampered << u"пароль 1"_s << false;
    QTest::newRow("rounds changed") << parts.join('$') << u"пароль 1"_s << false;
    QTest::newRow("too few rounds")
        << QString::fromLatin1(PasswordHash::make("weak", 1000)) << "weak" << false;
    QTest::newRow("plain text") << "demo1234"
                                << "demo1234" << false;
    QTest::newRow("broken base64") << "pbkdf2-sha256$100000$!!$!!"
                                   << "x" << false;
}

void TestServiceData::passwordHashes()
{
    QFETCH(QString, stored);
    QFETCH(QString, password);
    QFETCH(bool, accepted);

    QCOMPARE(PasswordHash::verify(password, stored), accepted);
}

void TestServiceData::linkTable()
{
    QBuffer buffer;
    buffer.setData("# comment\n\nphotos.php?id=\thttps://vk.ru/albums{id}\r\n"
                   "friend.php?id=\thttps://vk.ru/friends?id={id}&section=all\n");
    buffer.open(QIODevice::ReadOnly);
    QString error;
    const std::optional<LinkTable> table = LinkTable::read(&buffer, &error);
    QVERIFY2(table, qPrintable(error));
    QCOMPARE(table->target("photos.php?id=", "7"), "https://vk.ru/albums7");
    QCOMPARE(table->target("friend.php?id=", "7"), "https://vk.ru/friends?id=7&section=all");
    // A page the table lacks goes to the profile on today's site.
    QCOMPARE(table->target("notes.php?id=", "7"), "https://vk.ru/id7");
    // Two hashes of one password differ by their salt.
    QVERIFY(PasswordHash::make("same") != PasswordHash::make("same"));
}

void TestServiceData::rejectsBadLinkTables_data()
{
    QTest::addColumn<QByteArray>("content");

    QTest::newRow("no address") << QByteArray("photos.php?id=\n");
    QTest::newRow("plain http") << QByteArray("photos.php?id=\thttp://vk.com/albums{id}\n");
    QTest::newRow("no id") << QByteArray("photos.php?id=\thttps://vk.com/albums\n");
    QTest::newRow("three fields") << QByteArray("a\thttps://x/{id}\tb\n");
}

void TestServiceData::rejectsBadLinkTables()
{
    QFETCH(QByteArray, content);

    QBuffer buffer(&content);
    buffer.open(QIODevice::ReadOnly);
    QString error;
    QVERIFY(!LinkTable::read(&buffer, &error));
    QVERIFY(error.startsWith("line 1:"));
}

// Letters with accents lose them rather than becoming "?"; what the code page has stays.
void TestServiceData::namesInTheCodePage_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");

    QTest::newRow("acute accents") << u"Sofía García"_s << u"Sofia Garcia"_s;
    QTest::newRow("umlaut") << u"Lukas Müller"_s << u"Lukas Muller"_s;
    QTest::newRow("two marks on one letter") << u"Nguyễn Thị"_s << u"Nguyen Thi"_s;
    QTest::newRow("caron, cedilla, ring") << u"Žižka Çelik Ångström"_s << u"Zizka Celik Angstrom"_s;
    QTest::newRow("accent written apart") << u"Garci\u0301a"_s << u"Garcia"_s;
    QTest::newRow("Cyrillic as it is")
        << u"Ёлка Йошкина Їжак Ґава"_s << u"Ёлка Йошкина Їжак Ґава"_s;
    QTest::newRow("code page symbols") << u"«Ok» № 5 — €"_s << u"«Ok» № 5 — €"_s;
    QTest::newRow("no base letter") << u"Łukasz Straße"_s << u"?ukasz Stra?e"_s;
    QTest::newRow("beyond 16 bits, one each") << u"A😀B𝔄"_s << u"A?B?"_s;
    QTest::newRow("CJK") << u"李雷"_s << u"??"_s;
}

void TestServiceData::namesInTheCodePage()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);

    QTextCodec *codec = QTextCodec::codecForName("CP1251");
    QVERIFY(codec);
    QCOMPARE(Cp1251::encode(name), codec->fromUnicode(expected));
}

QTEST_GUILESS_MAIN(TestServiceData)
#include "tst_servicedata.moc"
