// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "httpprobe.h"
#include "services/users/demo/datafiles.h"
#include "testsupport/servicesprocess.h"

#include <QFile>
#include <QImage>
#include <QTest>

using namespace Qt::StringLiterals;

// The info server, with the status clock stopped so every user shows the first state of
// their schedule.
class TestInfoServer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void userInfo_data();
    void userInfo();
    void userInfoWithoutMarker_data();
    void userInfoWithoutMarker();
    void avatarThroughInfoServer_data();
    void avatarThroughInfoServer();
    void everyUserHasAReadablePicture();
    void avatarErrors_data();
    void avatarErrors();
    void multiStatus_data();
    void multiStatus();
    void resolveName_data();
    void resolveName();
    void mostUsersHaveAScreenName();
    void helpPages_data();
    void helpPages();
    void statesFollowTheSchedule();
    void logsOneLinePerRequest();

private:
    ServicesProcess services { { "--status-step", "0" } };
};

void TestInfoServer::initTestCase()
{
    QVERIFY(services.start());
}

void TestInfoServer::userInfo_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("picture");

    QTest::newRow("latin, offline") << "7" << u"John Carter"_s << "offline"
                                    << "7.png";
    QTest::newRow("cyrillic with yo") << "42" << u"Ёлка Ёжикова"_s << "online"
                                      << "42.png";
    QTest::newRow("html characters sent raw") << "314" << u"<b>&\"Tom\"</b>"_s << "online"
                                              << "314.png";
    QTest::newRow("no picture") << "4096" << u"Сергей Иванов"_s << "online"
                                << "";
    QTest::newRow("long id and name")
        << "1234567890123" << u"Василий Пупкин-Длинноименный и Компания «Весёлые Ребята»"_s
        << "online"
        << "1234567890123.png";
}

void TestInfoServer::userInfo()
{
    QFETCH(QString, id);
    QFETCH(QString, name);
    QFETCH(QString, status);
    QFETCH(QString, picture);

    const HttpAnswer answer = httpGet(services.infoUrl("/vkinfo.php?id=" + id));
    QCOMPARE(answer.status, 200);
    QVERIFY(answer.header("Content-Type").contains("windows-1251"));
    const QString address = picture.isEmpty()
        ? QString()
        : "http://" + services.socialAuthority() + "/images/" + picture;
    QCOMPARE(answer.body,
        "VK: Success\n" + toCp1251(name) + '\n' + status.toLatin1() + '\n' + address.toLatin1());
}

void TestInfoServer::userInfoWithoutMarker_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("status");

    QTest::newRow("unknown id") << "id=999" << 404;
    QTest::newRow("leading zero makes another id") << "id=07" << 404;
    QTest::newRow("letters") << "id=abc" << 400;
    QTest::newRow("empty id") << "id=" << 400;
    QTest::newRow("no id") << "name=7" << 400;
    QTest::newRow("overlong id") << "id=" + QString(65, '1') << 400;
    QTest::newRow("unknown q") << "id=7&q=photo" << 400;
}

void TestInfoServer::userInfoWithoutMarker()
{
    QFETCH(QString, query);
    QFETCH(int, status);

    const HttpAnswer answer = httpGet(services.infoUrl("/vkinfo.php?" + query));
    QCOMPARE(answer.status, status);
    QVERIFY(!answer.body.startsWith("VK: Success"));
}

void TestInfoServer::avatarThroughInfoServer_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QSize>("size");

    QTest::newRow("portrait") << "7" << QSize(100, 134);
    QTest::newRow("square, large") << "512" << QSize(200, 200);
    QTest::newRow("small") << "1024" << QSize(50, 50);
    QTest::newRow("tiny") << "98765" << QSize(34, 45);
}

void TestInfoServer::avatarThroughInfoServer()
{
    QFETCH(QString, id);
    QFETCH(QSize, size);

    const QList<QByteArray> lines
        = httpGet(services.infoUrl("/vkinfo.php?id=" + id)).body.split('\n');
    QCOMPARE(lines.size(), 4);
    const QString address = QString::fromLatin1(lines[3]);
    const HttpAnswer picture
        = httpGet(services.infoUrl("/vkinfo.php?id=" + id + "&q=ava&imgurl=" + address));
    QCOMPARE(picture.status, 200);
    QCOMPARE(QImage::fromData(picture.body).size(), size);
    QCOMPARE(httpGet(QUrl(address)).body, picture.body);
}

// The whole data folder: each user answers, and each picture is the size users.txt gives.
void TestInfoServer::everyUserHasAReadablePicture()
{
    QFile file(ServicesProcess::dataFolder() + "/users.txt");
    QVERIFY(file.open(QIODevice::ReadOnly));
    QString error;
    const std::optional<QList<ServiceUser>> users = DataFiles::readUsers(&file, &error);
    QVERIFY2(users, qPrintable(error));
    QVERIFY(users->size() >= 20);
    for (const ServiceUser &user : *users) {
        const QList<QByteArray> lines
            = httpGet(services.infoUrl("/vkinfo.php?id=" + user.id)).body.split('\n');
        QCOMPARE(lines.value(0), "VK: Success");
        QCOMPARE(fromCp1251(lines.value(1)), user.name);
        if (user.avatarFile.isEmpty()) {
            QCOMPARE(lines.value(3), QByteArray());
            continue;
        }
        const HttpAnswer picture = httpGet(QUrl(QString::fromLatin1(lines.value(3))));
        QCOMPARE(QImage::fromData(picture.body).size(), user.avatarSize);
    }
}

void TestInfoServer::avatarErrors_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("status");

    QTest::newRow("no imgurl") << "id=7&q=ava" << 400;
    QTest::newRow("not http") << "id=7&q=ava&imgurl=ftp://127.0.0.1/images/7.png" << 400;
    QTest::newRow("unknown picture") << "id=7&q=ava&imgurl=http://127.0.0.1/images/none.png" << 404;
    QTest::newRow("data file") << "id=7&q=ava&imgurl=http://127.0.0.1/../users.txt" << 404;
}

void TestInfoServer::avatarErrors()
{
    QFETCH(QString, query);
    QFETCH(int, status);

    const HttpAnswer answer = httpGet(services.infoUrl("/vkinfo.php?" + query));
    QCOMPARE(answer.status, status);
    QVERIFY(QImage::fromData(answer.body).isNull());
}

void TestInfoServer::multiStatus_data()
{
    QTest::addColumn<QString>("idlist");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("several") << "1,7,4096" << 200
                             << QByteArray("VK: Success\n1=online\n7=offline\n4096=online");
    QTest::newRow("one") << "8192" << 200 << QByteArray("VK: Success\n8192=offline");
    QTest::newRow("unknown and repeated")
        << "999,7,7" << 200 << QByteArray("VK: Success\n999=unknown\n7=offline\n7=offline");
    QTest::newRow("empty items skipped") << ",42,," << 200 << QByteArray("VK: Success\n42=online");
    QTest::newRow("not an id") << "1,x" << 400 << QByteArray();
    QTest::newRow("as many as allowed") << QStringList(5000, "7").join(
        ',') << 200 << "VK: Success\n" + QByteArray("7=offline\n").repeated(5000).chopped(1);
    QTest::newRow("too many") << QStringList(5001, "1").join(',') << 400 << QByteArray();
}

void TestInfoServer::multiStatus()
{
    QFETCH(QString, idlist);
    QFETCH(int, status);
    QFETCH(QByteArray, body);

    // The same list by address and in a form body.
    for (const HttpAnswer &answer : { httpGet(services.infoUrl("/vkmulti.php?idlist=" + idlist)),
             httpPost(services.infoUrl("/vkmulti.php"), "idlist=" + idlist.toLatin1()) }) {
        QCOMPARE(answer.status, status);
        if (status == 200)
            QCOMPARE(answer.body, body);
        else
            QVERIFY(!answer.body.startsWith("VK: Success"));
    }
}

void TestInfoServer::resolveName_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("dotted") << "name=anna.smirnova" << 200 << QByteArray("VK: Success\n1");
    QTest::newRow("any case") << "name=Anna.SMIRNOVA" << 200 << QByteArray("VK: Success\n1");
    QTest::newRow("underscore") << "name=maria_garcia" << 200 << QByteArray("VK: Success\n101");
    QTest::newRow("unknown") << "name=durov" << 404 << QByteArray();
    QTest::newRow("an ID address is no name") << "name=id1" << 404 << QByteArray();
    QTest::newRow("no name") << "id=1" << 400 << QByteArray();
    QTest::newRow("empty") << "name=" << 400 << QByteArray();
    QTest::newRow("one character") << "name=a" << 400 << QByteArray();
    QTest::newRow("33 characters") << "name=" + QString(33, 'a') << 400 << QByteArray();
    QTest::newRow("1000 characters") << "name=" + QString(1000, 'a') << 400 << QByteArray();
    QTest::newRow("Cyrillic") << "name=%D0%B0%D0%BD%D0%BD%D0%B0" << 400 << QByteArray();
    QTest::newRow("two segments") << "name=ann/photos" << 400 << QByteArray();
    QTest::newRow("carriage return") << "name=ann%0D" << 400 << QByteArray();
    QTest::newRow("line feed") << "name=an%0An" << 400 << QByteArray();
    QTest::newRow("zero") << "name=an%00n" << 400 << QByteArray();
}

void TestInfoServer::resolveName()
{
    QFETCH(QString, query);
    QFETCH(int, status);
    QFETCH(QByteArray, body);

    const HttpAnswer answer = httpGet(services.infoUrl("/vkresolve.php?" + query));
    QCOMPARE(answer.status, status);
    QVERIFY(answer.header("Content-Type").contains("windows-1251"));
    if (status == 200) {
        QCOMPARE(answer.body, body);
    } else {
        QVERIFY(!answer.body.startsWith("VK: Success"));
        QVERIFY(!answer.body.contains('\r') && !answer.body.contains('\0'));
        QCOMPARE(answer.body.count('\n'), 1);
    }
}

// Each screen name of the data folder finds its own user.
void TestInfoServer::mostUsersHaveAScreenName()
{
    QFile file(ServicesProcess::dataFolder() + "/users.txt");
    QVERIFY(file.open(QIODevice::ReadOnly));
    QString error;
    const std::optional<QList<ServiceUser>> users = DataFiles::readUsers(&file, &error);
    QVERIFY2(users, qPrintable(error));
    qsizetype named = 0;
    for (const ServiceUser &user : *users) {
        if (user.screenName.isEmpty())
            continue;
        ++named;
        const HttpAnswer answer
            = httpGet(services.infoUrl("/vkresolve.php?name=" + user.screenName));
        QCOMPARE(answer.body, "VK: Success\n" + user.id.toLatin1());
    }
    QVERIFY(named > users->size() / 2);
    QVERIFY(named < users->size());
}

void TestInfoServer::helpPages_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("heading");

    QTest::newRow("english") << "/index.php"
                             << "<h1>Quorvel help</h1>";
    QTest::newRow("russian") << "/indexru.php" << u"<h1>Справка Quorvel</h1>"_s;
}

void TestInfoServer::helpPages()
{
    QFETCH(QString, path);
    QFETCH(QString, heading);

    const HttpAnswer answer = httpGet(services.infoUrl(path));
    QCOMPARE(answer.status, 200);
    QVERIFY(answer.header("Content-Type").contains("utf-8"));
    QVERIFY(QString::fromUtf8(answer.body).contains(heading));
}

void TestInfoServer::statesFollowTheSchedule()
{
    // User 314 alternates online and offline every step of one second.
    ServicesProcess ticking({ "--status-step", "1" });
    QVERIFY(ticking.start());
    QSet<QByteArray> seen;
    const auto stateOf314 = [&] {
        seen.insert(httpGet(ticking.infoUrl("/vkinfo.php?id=314")).body.split('\n').value(2));
        return seen.size();
    };
    QTRY_COMPARE_WITH_TIMEOUT(stateOf314(), 2, 5000);
    QCOMPARE(seen, (QSet<QByteArray> { "online", "offline" }));
}

void TestInfoServer::logsOneLinePerRequest()
{
    httpGet(services.infoUrl("/vkinfo.php?id=101&mark=log"));
    QTRY_VERIFY(services.output().contains("info 127.0.0.1 GET /vkinfo.php?id=101&mark=log 200 "));
    const QList<QByteArray> lines = services.output().split('\n');
    QCOMPARE(std::count_if(lines.cbegin(), lines.cend(),
                 [](const QByteArray &l) { return l.contains("id=101&mark=log"); }),
        1);
}

QTEST_MAIN(TestInfoServer)
#include "tst_infoserver.moc"
