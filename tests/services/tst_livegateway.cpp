// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "apifixture.h"
#include "httpprobe.h"
#include "testsupport/servicesprocess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <QProcessEnvironment>
#include <QUrlQuery>

#include <memory>
#include <ranges>

#include <csignal>
#include <cstdio>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(ApiFixture::Answer)

namespace {

const QByteArray token = "vk1.a.TestTokenThatMustStaySecret_4f7c2e";
const QByteArray pngBytes = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(200, 'p');
const QByteArray jpegBytes = QByteArray("\xff\xd8\xff\xe0", 4) + QByteArray(300, 'j');

QJsonObject user(qint64 id, const QString &first, const QString &last, int online,
    const QString &photo = {}, const QString &screenName = {})
{
    QJsonObject object { { "id", id }, { "first_name", first }, { "last_name", last },
        { "online", online } };
    if (!photo.isEmpty())
        object.insert("photo_100", photo);
    if (!screenName.isEmpty())
        object.insert("screen_name", screenName);
    return object;
}

QByteArray get(const QByteArray &target)
{
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
}

bool writePrivateFile(const QString &path, const QByteArray &content, QFile::Permissions mode)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) >= 0
        && file.setPermissions(mode);
}

// Written beside and renamed over, so that a reader never sees half a file.
bool replacePrivateFile(const QString &path, const QByteArray &content)
{
    const QString next = path + ".next";
    return writePrivateFile(next, content, QFile::ReadOwner | QFile::WriteOwner)
        && std::rename(QFile::encodeName(next).constData(), QFile::encodeName(path).constData())
        == 0;
}

QByteArray post(const QByteArray &target, const QByteArray &body)
{
    return "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/plain\r\n"
        + "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n"
        + body;
}

QByteArray bodyOf(const QByteArray &response)
{
    return response.mid(response.indexOf("\r\n\r\n") + 4);
}

QUrlQuery lastCallOf(const ApiFixture &api)
{
    for (const QByteArray &body : api.bodies() | std::views::reverse) {
        if (body.contains("user_ids="))
            return QUrlQuery(QString::fromLatin1(body));
    }
    return {};
}

} // namespace

// quorvel-services --live as a real process, against a stand-in for the official API.
class TestLiveGateway : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void nameReply_data();
    void nameReply();
    void entriesStandOnTheirOwn_data();
    void entriesStandOnTheirOwn();
    void oddEntriesSpoilNothingElse();
    void callCarriesVersionFieldsAndLanguage_data();
    void callCarriesVersionFieldsAndLanguage();
    void todaysApiAndLanguageOptions();
    void unknownUsersHaveNoMarker();
    void unknownIdIsFoundByHalving();
    void multiStatus();
    void batchesByAThousand();
    void concurrentLookupsShareOneCall();
    void resolveNames_data();
    void resolveNames();
    void unknownNames();
    void resolvedUserIsCached();
    void concurrentResolvesShareOneCall();
    void batchRefusedForOneNameIsAskedApart();
    void photos_data();
    void photos();
    void badUpstreamAnswers_data();
    void badUpstreamAnswers();
    void stalledApiEndsInTime();
    void lookupsOfManyUsersShareCalls();
    void waitingLookupsHoldUpNoOne();
    void rejectedTokenStopsCalls();
    void holdsBackWhenAskedTo_data();
    void holdsBackWhenAskedTo();
    void refusedTokenIsReplacedWithoutRestart_data();
    void refusedTokenIsReplacedWithoutRestart();
    void statesExpireBeforeNames();
    void askedUsersAreRefreshedAhead();
    void certificateIsVerified_data();
    void certificateIsVerified();
    void addsLogins();
    void socialNetworkOnLiveData();
    void loginsAreReadAgain();
    void linkButtonsLeadToTheLiveSite_data();
    void linkButtonsLeadToTheLiveSite();
    void refusesTokenFile_data();
    void refusesTokenFile();
    void tokenStaysSecret();

private:
    std::unique_ptr<ServicesProcess> startLive(
        const QString &tokenFile, const QStringList &extra = {});
    HttpAnswer info(const QString &pathAndQuery)
    {
        return httpGet(services->infoUrl(pathAndQuery));
    }
    QByteArray nameReply(const QString &name, const char *status, const QString &id) const;

    QString liveDataFolder() const { return dir.filePath("live-data"); }
    int addLogin(const QString &email, const QByteArray &input);

    QTemporaryDir dir;
    TestAuthority authority;
    std::unique_ptr<ApiFixture> api;
    QString tokenFile;
    std::unique_ptr<ServicesProcess> services;
    std::unique_ptr<ServicesProcess> social;
    // Output of the processes that have ended, for the final look for the token.
    QByteArray finishedOutput;
};

std::unique_ptr<ServicesProcess> TestLiveGateway::startLive(
    const QString &file, const QStringList &extra)
{
    return std::make_unique<ServicesProcess>(
        QStringList { "--live", "--token-file", file, "--api-base", api->apiBase() } + extra);
}

QByteArray TestLiveGateway::nameReply(
    const QString &name, const char *status, const QString &id) const
{
    const QByteArray avatar = id.isEmpty()
        ? ""
        : "http://127.0.0.1:" + QByteArray::number(services->infoPort()) + "/ava/" + id.toLatin1();
    return "VK: Success\n" + toCp1251(name) + '\n' + status + '\n' + avatar;
}

void TestLiveGateway::initTestCase()
{
    QVERIFY(dir.isValid());
    QVERIFY(TestAuthority::make(dir.path(), &authority));
    api = std::make_unique<ApiFixture>(authority, token);
    QVERIFY(api->start());
    api->addUser(user(1, u"Pavel"_s, u"Durov"_s, 1, api->photoUrl("p1"), "durov"));
    api->addUser(user(2, u"Ёлка"_s, u"Ёжикова"_s, 0, api->photoUrl("p2"), "Yolka.Ezhikova"));
    api->addUser(QJsonDocument::fromJson(R"({"id":3,"first_name":"DELETED","last_name":"",
        "deactivated":"deleted","online":0,
        "photo_100":"https://vk.com/images/deactivated_100.png"})")
                     .object());
    QJsonObject banned = user(12, u"Banned"_s, u"User"_s, 1, api->photoUrl("p1"));
    banned.insert("deactivated", "banned");
    api->addUser(banned);
    QJsonObject withoutPhoto
        = user(13, u"Sofía"_s, u"García"_s, 1, "https://vk.com/images/camera_100.png?ava=1");
    withoutPhoto.insert("has_photo", 0);
    api->addUser(withoutPhoto);
    QJsonObject closedWithoutState = user(14, u"Lukas"_s, u"Müller"_s, 0, api->photoUrl("p1"));
    closedWithoutState.remove("online");
    closedWithoutState.insert("is_closed", true);
    closedWithoutState.insert("can_access_closed", false);
    api->addUser(closedWithoutState);
    QJsonObject firstNameOnly = user(15, u"Madonna"_s, {}, 1, api->photoUrl("p1"));
    firstNameOnly.remove("last_name");
    api->addUser(firstNameOnly);
    api->addUser(
        user(16, u"Camera"_s, u"Placeholder"_s, 0, "https://vk.com/images/camera_100.png"));
    api->addUser(QJsonDocument::fromJson(
        R"({"id":17,"first_name":"Typed","last_name":42,"online":"1","photo_100":7})")
                     .object());
    for (int id = 501; id <= 503; ++id)
        api->addUser(user(id, u"Online"_s, u"User %1"_s.arg(id), 1));
    QJsonObject closed = user(4, u"Closed"_s, u"Profile"_s, 1, api->photoUrl("p1"));
    closed.insert("is_closed", true);
    closed.insert("can_access_closed", false);
    api->addUser(closed);
    api->addUser(user(5, u"Анна😀"_s, u"李雷"_s, 0, api->photoUrl("p1")));
    api->addUser(user(6, u"Evil\r\nVK: Success"_s, QString(u"Na\0me"_s), 1, api->photoUrl("p1")));
    api->addUser(user(7, u"Html"_s, u"Photo"_s, 0, api->photoUrl("html")));
    api->addUser(user(8, u"Huge"_s, u"Photo"_s, 0, api->photoUrl("huge")));
    api->addUser(user(9, u"No"_s, u"Photo"_s, 0));
    api->addUser(user(10, u"Svg"_s, u"Photo"_s, 0, api->photoUrl("svg")));
    api->addUser(user(11, u"Typed"_s, u"Photo"_s, 0, api->photoUrl("typed")));
    for (int id = 20; id < 60; ++id)
        api->addUser(user(id, u"Test"_s, u"User %1"_s.arg(id), id % 2, api->photoUrl("p1"),
            u"test_user.%1"_s.arg(id)));
    api->addPhoto("p1", pngBytes, "image/png");
    api->addPhoto("p2", jpegBytes, "image/jpeg");
    api->addPhoto("html", "<html><body>not a picture</body></html>", "text/html");
    api->addPhoto("svg", "<svg xmlns='http://www.w3.org/2000/svg'><script>x()</script></svg>",
        "image/svg+xml");
    api->addPhoto("typed", jpegBytes, "Image/JPEG; charset=binary");
    api->addPhoto("huge", QByteArray(3 * 1024 * 1024, 'x'), "image/png");

    tokenFile = dir.filePath("api-token");
    QVERIFY(writePrivateFile(tokenFile, token + '\n', QFile::ReadOwner | QFile::WriteOwner));
    services = startLive(tokenFile, { "--ca-file", authority.caFile });
    QVERIFY(services->start());
}

void TestLiveGateway::nameReply_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("latin, online") << "1" << nameReply(u"Pavel Durov"_s, "online", "1");
    QTest::newRow("leading zeros") << "0001" << nameReply(u"Pavel Durov"_s, "online", "1");
    QTest::newRow("cyrillic, offline") << "2" << nameReply(u"Ёлка Ёжикова"_s, "offline", "2");
    QTest::newRow("banned: offline, no photo")
        << "12" << nameReply(u"Banned User"_s, "offline", "");
    QTest::newRow("private profile has a name")
        << "4" << nameReply(u"Closed Profile"_s, "online", "4");
    // One "?" per character the code page lacks, emoji included.
    QTest::newRow("emoji and cjk") << "5"
                                   << "VK: Success\n" + toCp1251(u"Анна"_s)
            + "? ??\noffline\nhttp://127.0.0.1:" + QByteArray::number(services->infoPort())
            + "/ava/5";
    QTest::newRow("line breaks and nul")
        << "6" << nameReply(u"Evil  VK: Success Na me"_s, "online", "6");
    QTest::newRow("no photo") << "9" << nameReply(u"No Photo"_s, "offline", "");
}

void TestLiveGateway::nameReply()
{
    QFETCH(QString, id);
    QFETCH(QByteArray, expected);

    const HttpAnswer answer = info("/vkinfo.php?id=" + id);
    QCOMPARE(answer.status, 200);
    QVERIFY(answer.header("Content-Type").contains("windows-1251"));
    QCOMPARE(answer.body, expected);
}

// Only an entry's ID is certain: each other field counts for its own entry, and the site's
// placeholders are no one's photo.
void TestLiveGateway::entriesStandOnTheirOwn_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("deleted: no longer a user") << "3" << 404 << QByteArray();
    QTest::newRow("no photo, accents folded")
        << "13" << 200 << nameReply(u"Sofia Garcia"_s, "online", "");
    QTest::newRow("closed profile without a state, umlaut folded")
        << "14" << 200 << nameReply(u"Lukas Muller"_s, "offline", "14");
    QTest::newRow("first name only") << "15" << 200 << nameReply(u"Madonna"_s, "online", "15");
    QTest::newRow("camera placeholder")
        << "16" << 200 << nameReply(u"Camera Placeholder"_s, "offline", "");
    QTest::newRow("fields of other types") << "17" << 200 << nameReply(u"Typed"_s, "offline", "");
}

void TestLiveGateway::entriesStandOnTheirOwn()
{
    QFETCH(QString, id);
    QFETCH(int, status);
    QFETCH(QByteArray, expected);

    const HttpAnswer answer = info("/vkinfo.php?id=" + id);
    QCOMPARE(answer.status, status);
    if (status == 200)
        QCOMPARE(answer.body, expected);
    else
        QVERIFY(!answer.body.startsWith("VK: Success"));
    const int fetches = api->photoFetches();
    QCOMPARE(info("/ava/" + id).status, expected.endsWith("/ava/" + id.toLatin1()) ? 200 : 404);
    QVERIFY(api->photoFetches() <= fetches + 1);
    if (expected.endsWith('\n'))
        QCOMPARE(api->photoFetches(), fetches);
}

// Entries without an ID, or with fields of other types, cost the other users of the call
// nothing.
void TestLiveGateway::oddEntriesSpoilNothingElse()
{
    const int calls = api->usersGetCalls();
    api->scriptAnswers({ ApiFixture::Answer { 200,
        R"({"response":[{"first_name":"No","last_name":"Id","online":1},{"id":"61"},)"
        R"({"id":-5,"first_name":"Minus"},{"id":61,"first_name":"Anna","online":1},)"
        R"({"id":62,"first_name":["A"],"last_name":{"x":1},"online":null},7,null,)"
        R"({"id":63,"first_name":"Ivan","last_name":"Petrov","online":1,"photo_100":"ftp://x"}]})" } });
    const HttpAnswer answer = info("/vkmulti.php?idlist=61,62,63,64");
    QCOMPARE(answer.status, 200);
    QCOMPARE(answer.body, QByteArray("VK: Success\n61=online\n62=offline\n63=online\n64=unknown"));
    QCOMPARE(api->usersGetCalls(), calls + 1);
    QCOMPARE(info("/vkinfo.php?id=61").body, nameReply(u"Anna"_s, "online", ""));
    QCOMPARE(info("/vkinfo.php?id=62").body, nameReply({}, "offline", ""));
    QCOMPARE(info("/vkinfo.php?id=63").body, nameReply(u"Ivan Petrov"_s, "online", ""));
    QCOMPARE(api->usersGetCalls(), calls + 1);
}

void TestLiveGateway::callCarriesVersionFieldsAndLanguage_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("lang");

    QTest::newRow("Russian locale") << QStringList { "LANG=ru_RU.UTF-8" } << QStringList() << "ru";
    QTest::newRow("messages before LANG")
        << QStringList { "LANG=en_GB.UTF-8", "LC_MESSAGES=uk_UA.UTF-8" } << QStringList() << "uk";
    QTest::newRow("LC_ALL before all")
        << QStringList { "LANG=ru_RU.UTF-8", "LC_MESSAGES=ru_RU.UTF-8", "LC_ALL=be_BY.UTF-8" }
        << QStringList() << "be";
    QTest::newRow("modifier") << QStringList { "LANG=de_DE@euro" } << QStringList() << "de";
    QTest::newRow("a language the API lacks")
        << QStringList { "LANG=fr_FR.UTF-8" } << QStringList() << "en";
    QTest::newRow("C locale") << QStringList { "LANG=C.UTF-8" } << QStringList() << "en";
    QTest::newRow("no locale") << QStringList() << QStringList() << "en";
    QTest::newRow("--lang before the locale")
        << QStringList { "LC_ALL=ru_RU.UTF-8" } << QStringList { "--lang", "fi" } << "fi";
}

void TestLiveGateway::callCarriesVersionFieldsAndLanguage()
{
    QFETCH(QStringList, environment);
    QFETCH(QStringList, arguments);
    QFETCH(QString, lang);

    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    for (const char *name : { "LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES" })
        variables.remove(name);
    for (const QString &variable : environment)
        variables.insert(variable.section('=', 0, 0), variable.section('=', 1));
    const std::unique_ptr<ServicesProcess> localised
        = startLive(tokenFile, QStringList { "--ca-file", authority.caFile } + arguments);
    localised->setEnvironment(variables);
    QVERIFY(localised->start());
    const int calls = api->usersGetCalls();
    QCOMPARE(httpGet(localised->infoUrl("/vkinfo.php?id=21")).status, 200);
    QCOMPARE(api->usersGetCalls(), calls + 1);
    const QUrlQuery call = lastCallOf(*api);
    QCOMPARE(call.queryItemValue("user_ids"), "21");
    QCOMPARE(call.queryItemValue("v"), "5.199");
    QCOMPARE(call.queryItemValue("fields", QUrl::FullyDecoded),
        "online,photo_100,has_photo,screen_name");
    QCOMPARE(call.queryItemValue("lang"), lang);
    finishedOutput += localised->output() + localised->errorOutput();
}

void TestLiveGateway::todaysApiAndLanguageOptions()
{
    QProcess help;
    help.start(ServicesProcess::program(), { "--help" });
    QVERIFY(help.waitForFinished(10000));
    QVERIFY(help.readAllStandardOutput().contains("default https://api.vk.ru/method"));
    for (const QStringList &arguments : { QStringList { "--lang", "fr" },
             QStringList { "--lang", "RU" }, QStringList { "--lang", "" } }) {
        ServicesProcess refused { QStringList { "--live", "--token-file", tokenFile } + arguments };
        QVERIFY(!refused.start());
        QCOMPARE(refused.waitForExit(), 2);
        QVERIFY2(refused.errorOutput().contains("--lang takes one of ru, uk, be, en"),
            refused.errorOutput().constData());
    }
    ServicesProcess withoutLive { { "--lang", "ru" } };
    QVERIFY(!withoutLive.start());
    QCOMPARE(withoutLive.waitForExit(), 2);
}

void TestLiveGateway::unknownUsersHaveNoMarker()
{
    const int calls = api->usersGetCalls();
    HttpAnswer answer = info("/vkinfo.php?id=777");
    QCOMPARE(answer.status, 404);
    QVERIFY(!answer.body.startsWith("VK: Success"));
    QCOMPARE(api->usersGetCalls(), calls + 1);
    // Known to be unknown for a while: asking again does not call.
    QCOMPARE(info("/vkinfo.php?id=777").status, 404);
    // No user has the ID 0 or one beyond the API's numbers: no call at all.
    QCOMPARE(info("/vkinfo.php?id=0").status, 404);
    QCOMPARE(info("/vkinfo.php?id=1000000000000").status, 404);
    QCOMPARE(info("/vkinfo.php?id=99999999999999999999").status, 404);
    QCOMPARE(api->usersGetCalls(), calls + 1);
}

// The API refuses a whole call for one ID it does not know: the call is asked again in halves
// until that ID alone is left, so the others keep their states.
void TestLiveGateway::unknownIdIsFoundByHalving()
{
    const int calls = api->usersGetCalls();
    const QByteArray expected
        = "VK: Success\n501=online\n502=online\n503=online\n9999999999=unknown\n"
          "1000000000000=unknown";
    const HttpAnswer answer = info("/vkmulti.php?idlist=501,502,503,9999999999,1000000000000");
    QCOMPARE(answer.status, 200);
    QCOMPARE(answer.body, expected);
    const QList<QStringList> expectedCalls { { "501", "502", "503", "9999999999" },
        { "501", "502" }, { "503", "9999999999" }, { "503" }, { "9999999999" } };
    QCOMPARE(api->calledIds().mid(calls).size(), expectedCalls.size());
    for (qsizetype i = 0; i < expectedCalls.size(); ++i)
        QCOMPARE(api->calledIds().at(calls + i), expectedCalls[i]);
    // Known to be unknown for a while, like any unknown ID.
    QCOMPARE(info("/vkmulti.php?idlist=9999999999,502").body,
        QByteArray("VK: Success\n9999999999=unknown\n502=online"));
    QCOMPARE(api->usersGetCalls(), calls + 5);
}

void TestLiveGateway::multiStatus()
{
    const HttpAnswer answer = info("/vkmulti.php?idlist=21,22,778,021,12,3");
    QCOMPARE(answer.status, 200);
    QCOMPARE(answer.body,
        QByteArray("VK: Success\n21=online\n22=offline\n778=unknown\n021=online\n12=offline\n"
                   "3=unknown"));
    QCOMPARE(info("/vkmulti.php?idlist=21,abc").status, 400);
    QStringList tooMany;
    for (int id = 1; id <= 10000; ++id)
        tooMany.append(QString::number(id));
    const QByteArray response = rawExchange(
        services->infoPort(), post("/vkmulti.php", "idlist=" + tooMany.join(',').toLatin1()));
    QVERIFY2(response.startsWith("HTTP/1.1 400"), response.left(200).constData());
}

void TestLiveGateway::batchesByAThousand()
{
    const int calls = api->usersGetCalls();
    QStringList ids;
    QByteArray expected = "VK: Success";
    for (int id = 10001; id <= 12500; ++id) {
        ids.append(QString::number(id));
        expected += '\n' + QByteArray::number(id) + "=unknown";
    }
    ids.append("30");
    expected += "\n30=offline";
    const QByteArray response = rawExchange(
        services->infoPort(), post("/vkmulti.php", "idlist=" + ids.join(',').toLatin1()));
    QVERIFY2(response.startsWith("HTTP/1.1 200"), response.left(200).constData());
    QCOMPARE(bodyOf(response), expected);
    QCOMPARE(api->usersGetCalls(), calls + 3);
    QStringList asked;
    for (const QStringList &call : api->calledIds().mid(calls)) {
        QVERIFY(call.size() <= 1000);
        asked += call;
    }
    asked.sort();
    ids.sort();
    QCOMPARE(asked, ids);
}

void TestLiveGateway::concurrentLookupsShareOneCall()
{
    const int calls = api->usersGetCalls();
    api->hold();
    std::vector<std::unique_ptr<QTcpSocket>> clients;
    for (int i = 0; i < 50; ++i) {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost("127.0.0.1", services->infoPort());
        QVERIFY(socket->waitForConnected(5000));
        socket->write(
            "GET /vkinfo.php?id=40 HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
        QVERIFY(socket->waitForBytesWritten(5000));
        clients.push_back(std::move(socket));
    }
    QTRY_COMPARE(api->usersGetCalls(), calls + 1);
    api->release();
    QByteArray answers[50];
    for (int i = 0; i < 50; ++i) {
        QTcpSocket &socket = *clients[std::size_t(i)];
        QTRY_VERIFY_WITH_TIMEOUT(
            (answers[i] += socket.readAll(), socket.state() == QAbstractSocket::UnconnectedState),
            20000);
        answers[i] += socket.readAll();
        QCOMPARE(bodyOf(answers[i]), nameReply(u"Test User 40"_s, "offline", "40"));
    }
    QCOMPARE(api->usersGetCalls(), calls + 1);
}

// Rows run in order: a name asked again, in any case, comes from the cache.
void TestLiveGateway::resolveNames_data()
{
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("calls");

    QTest::newRow("name") << QByteArray("name=durov") << 200 << QByteArray("VK: Success\n1") << 1;
    QTest::newRow("other case, cached")
        << QByteArray("name=DuRoV") << 200 << QByteArray("VK: Success\n1") << 0;
    QTest::newRow("spelt otherwise upstream")
        << QByteArray("name=yolka.ezhikova") << 200 << QByteArray("VK: Success\n2") << 1;
    // Upstream these would be read as IDs, or as a second entry of the list.
    QTest::newRow("digits alone") << QByteArray("name=21") << 404 << QByteArray() << 0;
    QTest::newRow("id and digits") << QByteArray("name=id21") << 400 << QByteArray() << 0;
    QTest::newRow("ID and digits") << QByteArray("name=ID21") << 400 << QByteArray() << 0;
    QTest::newRow("comma") << QByteArray("name=durov,21") << 400 << QByteArray() << 0;
    QTest::newRow("encoded comma") << QByteArray("name=durov%2C21") << 400 << QByteArray() << 0;
    QTest::newRow("ampersand") << QByteArray("name=durov%26v=1") << 400 << QByteArray() << 0;
    QTest::newRow("no name") << QByteArray("id=1") << 400 << QByteArray() << 0;
    QTest::newRow("empty") << QByteArray("name=") << 400 << QByteArray() << 0;
    QTest::newRow("one character") << QByteArray("name=d") << 400 << QByteArray() << 0;
    QTest::newRow("33 characters") << "name=" + QByteArray(33, 'd') << 400 << QByteArray() << 0;
    QTest::newRow("1000 characters") << "name=" + QByteArray(1000, 'd') << 400 << QByteArray() << 0;
    QTest::newRow("Cyrillic") << QByteArray("name=%D0%B4%D1%83%D1%80%D0%BE%D0%B2") << 400
                              << QByteArray() << 0;
    QTest::newRow("carriage return") << QByteArray("name=durov%0D") << 400 << QByteArray() << 0;
    QTest::newRow("line feed") << QByteArray("name=du%0Arov") << 400 << QByteArray() << 0;
    QTest::newRow("zero") << QByteArray("name=du%00rov") << 400 << QByteArray() << 0;
    QTest::newRow("two segments") << QByteArray("name=durov/photos") << 400 << QByteArray() << 0;
}

void TestLiveGateway::resolveNames()
{
    QFETCH(QByteArray, query);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(int, calls);

    const int before = api->usersGetCalls();
    const QByteArray response = rawExchange(services->infoPort(), get("/vkresolve.php?" + query));
    QVERIFY2(response.startsWith("HTTP/1.1 " + QByteArray::number(status)),
        response.left(200).constData());
    QVERIFY(response.contains("windows-1251"));
    if (status == 200) {
        QCOMPARE(bodyOf(response), body);
    } else {
        // Nothing of a bad name comes back to break the reply's lines.
        QVERIFY(!bodyOf(response).startsWith("VK: Success"));
        QVERIFY(!bodyOf(response).contains('\r') && !bodyOf(response).contains('\0'));
        QCOMPARE(bodyOf(response).count('\n'), 1);
    }
    QCOMPARE(api->usersGetCalls(), before + calls);
    if (calls > 0)
        QCOMPARE(api->calledIds().constLast(), QStringList { QString::fromLatin1(query.mid(5)) });
}

// The API refuses a lone unknown name with error 113, and leaves one out of a list.
void TestLiveGateway::unknownNames()
{
    const int before = api->usersGetCalls();
    HttpAnswer answer = info("/vkresolve.php?name=nobody.here");
    QCOMPARE(answer.status, 404);
    QVERIFY(!answer.body.startsWith("VK: Success"));
    api->scriptAnswers({ ApiFixture::Answer { 200, R"({"response":[]})" } });
    answer = info("/vkresolve.php?name=nobody.there");
    QCOMPARE(answer.status, 404);
    QVERIFY(!answer.body.startsWith("VK: Success"));
    QCOMPARE(api->usersGetCalls(), before + 2);
    // A well-formed answer without the name is kept as long as a state.
    QCOMPARE(info("/vkresolve.php?name=Nobody.There").status, 404);
    QCOMPARE(api->usersGetCalls(), before + 2);
}

// The call that resolves a name brings the user's name, state and photo address too.
void TestLiveGateway::resolvedUserIsCached()
{
    const int before = api->usersGetCalls();
    QCOMPARE(info("/vkresolve.php?name=test_user.41").body, QByteArray("VK: Success\n41"));
    const HttpAnswer answer = info("/vkinfo.php?id=41");
    QCOMPARE(answer.status, 200);
    QCOMPARE(answer.body, nameReply(u"Test User 41"_s, "online", "41"));
    QCOMPARE(api->usersGetCalls(), before + 1);
    QCOMPARE(api->calledIds().constLast(), QStringList { "test_user.41" });
}

void TestLiveGateway::concurrentResolvesShareOneCall()
{
    const int calls = api->usersGetCalls();
    api->hold();
    const QByteArray spellings[] = { "test_user.42", "TEST_USER.42", "Test_User.42" };
    std::vector<std::unique_ptr<QTcpSocket>> clients;
    for (int i = 0; i < 30; ++i) {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost("127.0.0.1", services->infoPort());
        QVERIFY(socket->waitForConnected(5000));
        socket->write(get("/vkresolve.php?name=" + spellings[i % 3]));
        QVERIFY(socket->waitForBytesWritten(5000));
        clients.push_back(std::move(socket));
    }
    QTRY_COMPARE(api->usersGetCalls(), calls + 1);
    api->release();
    for (const std::unique_ptr<QTcpSocket> &socket : clients) {
        QByteArray answer;
        QTRY_VERIFY_WITH_TIMEOUT(
            (answer += socket->readAll(), socket->state() == QAbstractSocket::UnconnectedState),
            20000);
        answer += socket->readAll();
        QCOMPARE(bodyOf(answer), QByteArray("VK: Success\n42"));
    }
    QCOMPARE(api->usersGetCalls(), calls + 1);
}

// The API may refuse a whole call with error 113 for one name it does not know. The IDs and
// names that shared the call are then asked again apart, so each still gets its own answer.
void TestLiveGateway::batchRefusedForOneNameIsAskedApart()
{
    const int calls = api->usersGetCalls();
    api->hold();
    const auto send = [this](const QByteArray &target) {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost("127.0.0.1", services->infoPort());
        socket->waitForConnected(5000);
        socket->write(get(target));
        socket->waitForBytesWritten(5000);
        return socket;
    };
    // The first lookup holds the sender, so the next three queue up for one call.
    const auto first = send("/vkinfo.php?id=35");
    QTRY_COMPARE(api->usersGetCalls(), calls + 1);
    api->scriptAnswers(
        { ApiFixture::Answer { 200, R"({"response":[]})" }, ApiFixture::apiError(113) });
    const std::unique_ptr<QTcpSocket> queued[] = { send("/vkinfo.php?id=36"),
        send("/vkresolve.php?name=test_user.37"), send("/vkresolve.php?name=nobody.in.batch") };
    // Nothing outside shows when the gateway has read them; they are on loopback, so this is ample.
    QTest::qWait(500);
    api->release();
    const auto answerOf = [](QTcpSocket *socket) {
        QByteArray answer;
        QDeadlineTimer deadline(20000);
        while (socket->state() != QAbstractSocket::UnconnectedState && !deadline.hasExpired()) {
            socket->waitForReadyRead(100);
            answer += socket->readAll();
        }
        return answer + socket->readAll();
    };
    QVERIFY(answerOf(first.get()).startsWith("HTTP/1.1 404"));
    QCOMPARE(bodyOf(answerOf(queued[0].get())), nameReply(u"Test User 36"_s, "offline", "36"));
    QCOMPARE(bodyOf(answerOf(queued[1].get())), QByteArray("VK: Success\n37"));
    QVERIFY(answerOf(queued[2].get()).startsWith("HTTP/1.1 404"));
    const QList<QStringList> called = api->calledIds().mid(calls);
    QCOMPARE(called.size(), 5);
    QCOMPARE(called[1].size(), 3);
    QCOMPARE(QSet<QStringList>(called.begin() + 2, called.end()),
        (QSet<QStringList> { { "36" }, { "test_user.37" }, { "nobody.in.batch" } }));
}

void TestLiveGateway::photos_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("type");

    // The imgurl a client sends is never fetched: only the address the API gave counts.
    QTest::newRow("through vkinfo") << "/vkinfo.php?id=1&q=ava&imgurl=http://127.0.0.1:1/evil.png"
                                    << 200 << pngBytes << QByteArray("image/png");
    QTest::newRow("own address") << "/ava/2" << 200 << jpegBytes << QByteArray("image/jpeg");
    QTest::newRow("unknown user") << "/vkinfo.php?id=779&q=ava&imgurl=http://127.0.0.1/ava/779"
                                  << 404 << QByteArray() << QByteArray();
    QTest::newRow("html instead of a picture") << "/ava/7" << 404 << QByteArray() << QByteArray();
    QTest::newRow("type with parameters")
        << "/ava/11" << 200 << jpegBytes << QByteArray("image/jpeg");
    QTest::newRow("svg, which could run script")
        << "/ava/10" << 404 << QByteArray() << QByteArray();
    QTest::newRow("over 2 MiB") << "/ava/8" << 404 << QByteArray() << QByteArray();
    QTest::newRow("no photo") << "/ava/9" << 404 << QByteArray() << QByteArray();
}

void TestLiveGateway::photos()
{
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, type);

    const HttpAnswer answer = info(path);
    QCOMPARE(answer.status, status);
    if (status == 200) {
        QCOMPARE(answer.body, bytes);
        QCOMPARE(answer.header("Content-Type"), type);
    } else {
        QVERIFY(!answer.body.startsWith("VK: Success"));
    }
}

void TestLiveGateway::badUpstreamAnswers_data()
{
    QTest::addColumn<QList<ApiFixture::Answer>>("script");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("calls");
    // A user the API said it does not know stays unknown for a state's lifetime.
    QTest::addColumn<int>("againStatus");

    const ApiFixture::Answer html { 200, "<html>maintenance</html>", "text/html" };
    QTest::newRow("error 6, retried once") << QList { ApiFixture::apiError(6) } << 200 << 2 << 200;
    QTest::newRow("error 6 twice")
        << QList { ApiFixture::apiError(6), ApiFixture::apiError(6) } << 503 << 2 << 200;
    QTest::newRow("error 113") << QList { ApiFixture::apiError(113) } << 404 << 1 << 404;
    QTest::newRow("error 10") << QList { ApiFixture::apiError(10) } << 503 << 1 << 200;
    QTest::newRow("broken json") << QList { ApiFixture::Answer { 200, R"({"response":[{"id":)" } }
                                 << 503 << 1 << 200;
    QTest::newRow("object for a list")
        << QList { ApiFixture::Answer { 200, R"({"response":{"id":1}})" } } << 503 << 1 << 200;
    QTest::newRow("entry without a usable ID")
        << QList { ApiFixture::Answer { 200, R"({"response":[{"id":"x","first_name":1}]})" } }
        << 404 << 1 << 404;
    QTest::newRow("http 500") << QList { ApiFixture::Answer { 500, "oops" } } << 503 << 1 << 200;
    QTest::newRow("html page") << QList { html } << 503 << 1 << 200;
    QTest::newRow("50 MiB") << QList {
        ApiFixture::Answer { 200, "{\"response\":[" + QByteArray(50 << 20, ' ') }
    } << 503 << 1 << 200;
}

// Each row asks for a user of its own, so nothing cached hides the call; the answer after
// the bad one shows that it left nothing behind.
void TestLiveGateway::badUpstreamAnswers()
{
    QFETCH(QList<ApiFixture::Answer>, script);
    QFETCH(int, status);
    QFETCH(int, calls);
    QFETCH(int, againStatus);

    static int nextId = 50;
    const QString id = QString::number(nextId++);
    const int before = api->usersGetCalls();
    api->scriptAnswers(script);
    const HttpAnswer first = info("/vkinfo.php?id=" + id);
    QCOMPARE(first.status, status);
    QCOMPARE(first.body.startsWith("VK: Success"), status == 200);
    QCOMPARE(api->usersGetCalls(), before + calls);
    const HttpAnswer again = info("/vkinfo.php?id=" + id);
    QCOMPARE(again.status, againStatus);
    if (againStatus == 200)
        QVERIFY(again.body.startsWith("VK: Success\nTest User " + id.toLatin1()));
}

// A lookup waits at most 20 s for its call, as long as the API's own limit for a call.
void TestLiveGateway::stalledApiEndsInTime()
{
    api->hold();
    QTcpSocket client;
    client.connectToHost("127.0.0.1", services->infoPort());
    QVERIFY(client.waitForConnected(5000));
    client.write("GET /vkinfo.php?id=45 HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    QByteArray response;
    QTRY_VERIFY_WITH_TIMEOUT(
        (response += client.readAll(), client.state() == QAbstractSocket::UnconnectedState), 30000);
    api->release();
    response += client.readAll();
    QVERIFY2(response.startsWith("HTTP/1.1 503"), response.constData());
    QCOMPARE(info("/vkinfo.php?id=45").status, 200);
}

// While one call is on its way, lookups of other users queue up and go out together in the
// next one, instead of one call each at 3 calls a second.
void TestLiveGateway::lookupsOfManyUsersShareCalls()
{
    const int calls = api->usersGetCalls();
    api->hold();
    std::vector<std::unique_ptr<QTcpSocket>> clients;
    for (int i = 0; i < 40; ++i) {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost("127.0.0.1", services->infoPort());
        QVERIFY(socket->waitForConnected(5000));
        socket->write("GET /vkinfo.php?id=" + QByteArray::number(70000 + i)
            + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
        QVERIFY(socket->waitForBytesWritten(5000));
        clients.push_back(std::move(socket));
    }
    QTRY_COMPARE(api->usersGetCalls(), calls + 1);
    api->release();
    for (const auto &socket : clients) {
        QByteArray response;
        QTRY_VERIFY_WITH_TIMEOUT(
            (response += socket->readAll(), socket->state() == QAbstractSocket::UnconnectedState),
            20000);
        response += socket->readAll();
        QVERIFY2(response.startsWith("HTTP/1.1 404"), response.constData());
    }
    // The first call, one with all that queued meanwhile, and room for a late straggler.
    QVERIFY2(api->usersGetCalls() <= calls + 3,
        qPrintable(QString::number(api->usersGetCalls() - calls)));
}

// More lookups waiting on a stalled API than there are workers for them: cached users, the
// help page and the social network are still answered at once.
void TestLiveGateway::waitingLookupsHoldUpNoOne()
{
    QCOMPARE(info("/vkinfo.php?id=21").status, 200);
    const int calls = api->usersGetCalls();
    api->hold();
    std::vector<std::unique_ptr<QTcpSocket>> waiting;
    for (int i = 0; i < 100; ++i) {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost("127.0.0.1", services->infoPort());
        QVERIFY(socket->waitForConnected(5000));
        socket->write("GET /vkinfo.php?id=" + QByteArray::number(90000 + i)
            + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
        QVERIFY(socket->waitForBytesWritten(5000));
        waiting.push_back(std::move(socket));
    }
    QTRY_COMPARE(api->usersGetCalls(), calls + 1);
    QVERIFY(info("/vkinfo.php?id=21").body.startsWith("VK: Success\n"));
    QCOMPARE(info("/index.php").status, 200);
    QCOMPARE(httpGet(services->socialUrl("/login.php")).status, 200);
    for (const auto &socket : waiting)
        QCOMPARE(socket->state(), QAbstractSocket::ConnectedState);
    api->release();
    for (const auto &socket : waiting) {
        QTRY_VERIFY_WITH_TIMEOUT(socket->state() == QAbstractSocket::UnconnectedState, 20000);
        QVERIFY(socket->readAll().startsWith("HTTP/1.1 "));
    }
}

void TestLiveGateway::rejectedTokenStopsCalls()
{
    const QString wrongToken = dir.filePath("wrong-token");
    QVERIFY(writePrivateFile(wrongToken, "not-the-token", QFile::ReadOwner));
    const std::unique_ptr<ServicesProcess> rejected
        = startLive(wrongToken, { "--ca-file", authority.caFile });
    QVERIFY(rejected->start());
    const int calls = api->usersGetCalls();
    for (const char *path : { "/vkinfo.php?id=1", "/vkmulti.php?idlist=1,2", "/vkinfo.php?id=2" }) {
        const HttpAnswer answer = httpGet(rejected->infoUrl(path));
        QCOMPARE(answer.status, 503);
        QVERIFY(!answer.body.startsWith("VK: Success"));
    }
    QCOMPARE(api->usersGetCalls(), calls + 1);
    QCOMPARE(rejected->errorOutput().count("rejected the access token"), 1);
    finishedOutput += rejected->output() + rejected->errorOutput();
}

void TestLiveGateway::holdsBackWhenAskedTo_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<QByteArray>("line");

    QTest::newRow("flood control")
        << 9 << QByteArray("(error 9, flood control): none are made for 60 seconds");
    QTest::newRow("captcha") << 14
                             << QByteArray(
                                    "(error 14, captcha needed): none are made for 60 seconds");
    QTest::newRow("rate limit")
        << 29 << QByteArray("(error 29, rate limit reached): none are made for 600 seconds");
}

// The API asks for fewer calls: none are made for a while, what is known is answered however
// old, anything else at once without the marker, and the log says so once.
void TestLiveGateway::holdsBackWhenAskedTo()
{
    QFETCH(int, error);
    QFETCH(QByteArray, line);

    // Nothing is ever fresh: every answer below that needs no call comes from the hold-back.
    const std::unique_ptr<ServicesProcess> held
        = startLive(tokenFile, { "--ca-file", authority.caFile, "--state-lifetime", "0" });
    QVERIFY(held->start());
    const int calls = api->usersGetCalls();
    const QByteArray known = httpGet(held->infoUrl("/vkinfo.php?id=22")).body;
    QVERIFY2(known.startsWith("VK: Success\nTest User 22\noffline\nhttp://"), known.constData());
    QCOMPARE(
        httpGet(held->infoUrl("/vkresolve.php?name=durov")).body, QByteArray("VK: Success\n1"));
    QCOMPARE(api->usersGetCalls(), calls + 2);
    api->scriptAnswers({ ApiFixture::apiError(error) });
    for (const char *path : { "/vkinfo.php?id=23", "/vkinfo.php?id=24", "/vkmulti.php?idlist=22,25",
             "/vkresolve.php?name=test_user.26", "/ava/27", "/vkinfo.php?id=28" }) {
        const HttpAnswer answer = httpGet(held->infoUrl(path));
        QVERIFY2(answer.status == 503 || answer.status == 404, path);
        QVERIFY(!answer.body.startsWith("VK: Success"));
    }
    QCOMPARE(httpGet(held->infoUrl("/vkinfo.php?id=22")).body, known);
    QCOMPARE(httpGet(held->infoUrl("/vkmulti.php?idlist=22,1")).body,
        QByteArray("VK: Success\n22=offline\n1=online"));
    QCOMPARE(
        httpGet(held->infoUrl("/vkresolve.php?name=DUROV")).body, QByteArray("VK: Success\n1"));
    QCOMPARE(api->usersGetCalls(), calls + 3);
    // The log line is written after the answers went out, so it may still be on its way.
    QTRY_VERIFY(held->errorOutput().contains("asked for fewer calls"));
    const QByteArray errors = held->errorOutput();
    QCOMPARE(errors.count("asked for fewer calls"), 1);
    QVERIFY2(errors.contains(line), errors.constData());
    finishedOutput += held->output() + errors;
}

void TestLiveGateway::refusedTokenIsReplacedWithoutRestart_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("hangup");

    // Error 5 comes from the fixture itself for a token it does not know.
    QTest::newRow("error 5, file rewritten") << 5 << false;
    QTest::newRow("error 28, SIGHUP") << 28 << true;
    QTest::newRow("error 1117, file rewritten") << 1117 << false;
}

// A refused token stops the calls, with one line naming the error; a new token in the file, or
// SIGHUP, brings them back without a restart.
void TestLiveGateway::refusedTokenIsReplacedWithoutRestart()
{
    QFETCH(int, error);
    QFETCH(bool, hangup);

    const QString file = dir.filePath(u"token-%1"_s.arg(error));
    QVERIFY(writePrivateFile(file, error == 5 ? "a-token-the-api-refuses" : token,
        QFile::ReadOwner | QFile::WriteOwner));
    const std::unique_ptr<ServicesProcess> refused
        = startLive(file, { "--ca-file", authority.caFile });
    QVERIFY(refused->start());
    const int calls = api->usersGetCalls();
    if (error != 5)
        api->scriptAnswers({ ApiFixture::apiError(error) });
    for (const char *path :
        { "/vkinfo.php?id=31", "/vkmulti.php?idlist=31,32", "/vkinfo.php?id=33" }) {
        const HttpAnswer answer = httpGet(refused->infoUrl(path));
        QCOMPARE(answer.status, 503);
        QVERIFY(!answer.body.startsWith("VK: Success"));
    }
    QCOMPARE(api->usersGetCalls(), calls + 1);
    QCOMPARE(refused->errorOutput().count("rejected the access token"), 1);
    QVERIFY(refused->errorOutput().contains(u"(error %1)"_s.arg(error).toLatin1()));

    if (hangup)
        QCOMPARE(::kill(pid_t(refused->processId()), SIGHUP), 0);
    else
        QVERIFY(writePrivateFile(file, token + '\n', QFile::ReadOwner | QFile::WriteOwner));
    QTRY_VERIFY(refused->errorOutput().contains("read the token file"));
    QVERIFY(refused->isRunning());
    QVERIFY(httpGet(refused->infoUrl("/vkinfo.php?id=31"))
                .body.startsWith("VK: Success\nTest User 31\nonline\nhttp://"));
    QCOMPARE(api->usersGetCalls(), calls + 2);
    finishedOutput += refused->output() + refused->errorOutput();
}

void TestLiveGateway::statesExpireBeforeNames()
{
    const std::unique_ptr<ServicesProcess> shortLived
        = startLive(tokenFile, { "--ca-file", authority.caFile, "--state-lifetime", "1" });
    QVERIFY(shortLived->start());
    const int calls = api->usersGetCalls();
    QCOMPARE(httpGet(shortLived->infoUrl("/vkinfo.php?id=21")).status, 200);
    QCOMPARE(api->usersGetCalls(), calls + 1);
    QTRY_VERIFY_WITH_TIMEOUT((httpGet(shortLived->infoUrl("/vkinfo.php?id=21")).status == 200
                                 && api->usersGetCalls() == calls + 2),
        10000);
    // The photo address is still fresh: the picture needs no further users.get call.
    QCOMPARE(httpGet(shortLived->infoUrl("/ava/21")).body, pngBytes);
    QCOMPARE(api->usersGetCalls(), calls + 2);
    finishedOutput += shortLived->output() + shortLived->errorOutput();
}

// A user asked for near the end of the state's life is asked for again in the background: its
// clients keep their answers from the cache while that call is on its way.
void TestLiveGateway::askedUsersAreRefreshedAhead()
{
    const std::unique_ptr<ServicesProcess> shortLived
        = startLive(tokenFile, { "--ca-file", authority.caFile, "--state-lifetime", "2" });
    QVERIFY(shortLived->start());
    const int calls = api->usersGetCalls();
    QCOMPARE(httpGet(shortLived->infoUrl("/vkinfo.php?id=21")).status, 200);
    QCOMPARE(api->usersGetCalls(), calls + 1);
    api->hold();
    QTRY_VERIFY_WITH_TIMEOUT((httpGet(shortLived->infoUrl("/vkinfo.php?id=21")).status == 200
                                 && api->usersGetCalls() == calls + 2),
        10000);
    QCOMPARE(httpGet(shortLived->infoUrl("/vkinfo.php?id=21")).status, 200);
    api->release();
    finishedOutput += shortLived->output() + shortLived->errorOutput();
}

void TestLiveGateway::certificateIsVerified_data()
{
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("unrelated authority") << QStringList { "--ca-file", authority.wrongCaFile };
    QTest::newRow("system store") << QStringList();
}

void TestLiveGateway::certificateIsVerified()
{
    QFETCH(QStringList, arguments);

    const std::unique_ptr<ServicesProcess> untrusting = startLive(tokenFile, arguments);
    QVERIFY(untrusting->start());
    const int calls = api->usersGetCalls();
    const HttpAnswer answer = httpGet(untrusting->infoUrl("/vkinfo.php?id=1"));
    QCOMPARE(answer.status, 503);
    QVERIFY(!answer.body.startsWith("VK: Success"));
    QCOMPARE(api->usersGetCalls(), calls);
    QVERIFY2(untrusting->errorOutput().contains("certificate"), untrusting->errorOutput());
    finishedOutput += untrusting->output() + untrusting->errorOutput();
}

int TestLiveGateway::addLogin(const QString &email, const QByteArray &input)
{
    QProcess adding;
    adding.start(ServicesProcess::program(), { "--add-login", email, "--data", liveDataFolder() });
    adding.write(input);
    adding.closeWriteChannel();
    if (!adding.waitForFinished(20000) || adding.exitStatus() != QProcess::NormalExit)
        return -1;
    return adding.exitCode();
}

void TestLiveGateway::addsLogins()
{
    // A copy of the demo folder: help pages, the link table and the demo's plain-text logins.
    QVERIFY(QDir().mkpath(liveDataFolder() + "/avatars"));
    QVERIFY(QDir().mkpath(liveDataFolder() + "/help"));
    QDirIterator files(ServicesProcess::dataFolder(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString from = files.next();
        const QString relative = QDir(ServicesProcess::dataFolder()).relativeFilePath(from);
        QVERIFY(QFile::copy(from, liveDataFolder() + '/' + relative));
    }
    QCOMPARE(addLogin("me@example.org", "s3cret pass\n"), 0);
    QCOMPARE(addLogin("ME@example.org", "other\n"), 1);
    QCOMPARE(addLogin("no password@example.org", "x\n"), 1);
    QCOMPARE(addLogin("nopassword@example.org", "\n"), 1);
    QFile accounts(liveDataFolder() + "/accounts.txt");
    QVERIFY(accounts.open(QIODevice::ReadOnly));
    const QByteArray content = accounts.readAll();
    QVERIFY(content.contains("\nme@example.org\tpbkdf2-sha256$200000$"));
    QVERIFY(!content.contains("s3cret"));
    QVERIFY(!content.contains("nopassword"));
}

void TestLiveGateway::socialNetworkOnLiveData()
{
    social = startLive(tokenFile, { "--ca-file", authority.caFile, "--data", liveDataFolder() });
    QVERIFY(social->start());
    const auto location = [this](const QString &path) {
        return httpGet(social->socialUrl(path)).header("Location");
    };
    // Live mode takes no plain-text password, not even the demo's.
    QVERIFY(location("/login.php?email=demo%40quorvel.local&pass=demo1234").contains("login.php"));
    QVERIFY(location("/login.php?email=me%40example.org&pass=s3cret").contains("login.php"));
    const HttpAnswer login
        = httpGet(social->socialUrl("/login.php?email=me%40example.org&pass=s3cret%20pass"));
    QCOMPARE(login.status, 302);
    QVERIFY(!login.header("Location").contains("login.php"));
    const QByteArray cookie = login.setCookies().value(0).split(';').value(0);
    QVERIFY(!cookie.isEmpty());

    const HttpAnswer page
        = httpGet(social->socialUrl("/search.php?id=01"), { { "Cookie", cookie } });
    QCOMPARE(page.status, 200);
    // What the program reads from the page, with its own patterns.
    const QString text = fromCp1251(page.body);
    const auto capture = [&text](const QString &pattern) {
        const QRegularExpression re(pattern,
            QRegularExpression::InvertedGreedinessOption | QRegularExpression::CaseInsensitiveOption
                | QRegularExpression::DotMatchesEverythingOption);
        return re.match(text).captured(1).simplified();
    };
    QString name = capture("class=\"info\".+<dd>(.+)</dd>");
    name = QRegularExpression("<div.+>(.+)</div>", QRegularExpression::InvertedGreedinessOption)
               .match(name)
               .captured(1);
    name = QRegularExpression("<a.+>(.+)</a>", QRegularExpression::InvertedGreedinessOption)
               .match(name)
               .captured(1);
    QCOMPARE(name, "Pavel Durov");
    const QString avatar = capture("class=\"image\".*<img.*src='(.+)'");
    QCOMPARE(avatar, "http://" + social->socialAuthority() + "/images/1");
    QCOMPARE(capture("class='bbb'.*>(.+)</span>").toLower(), "online");
    QCOMPARE(httpGet(QUrl(avatar)).body, pngBytes);
    QCOMPARE(httpGet(social->socialUrl("/images/779")).status, 404);

    const HttpAnswer unknown
        = httpGet(social->socialUrl("/search.php?id=779"), { { "Cookie", cookie } });
    QCOMPARE(unknown.status, 404);
    QVERIFY(!fromCp1251(unknown.body).contains("class=\"info\""));
    // Without a session the page sends the program back to the login page.
    QVERIFY(location("/search.php?id=1").contains("login.php"));
    QCOMPARE(location("/"), "https://vk.ru/");
}

// A login added while the services run works at once; SIGHUP reads the logins again and
// does not end the services.
void TestLiveGateway::loginsAreReadAgain()
{
    QVERIFY(social && social->isRunning());
    const auto accepted = [this](const QByteArray &query) {
        const HttpAnswer login = httpGet(social->socialUrl("/login.php?" + query));
        return login.status == 302 && !login.header("Location").contains("login.php");
    };
    QVERIFY(!accepted("email=late%40example.org&pass=added%20later"));
    QCOMPARE(addLogin("late@example.org", "added later\n"), 0);
    QTRY_VERIFY(social->errorOutput().contains("read the logins in"));
    QVERIFY(accepted("email=late%40example.org&pass=added%20later"));
    QVERIFY(accepted("email=me%40example.org&pass=s3cret%20pass"));

    // A file that cannot be read keeps the logins read before.
    QFile accounts(liveDataFolder() + "/accounts.txt");
    QVERIFY(accounts.open(QIODevice::ReadOnly));
    const QByteArray saved = accounts.readAll();
    accounts.close();
    QVERIFY(replacePrivateFile(accounts.fileName(), "no tab on this line\n"));
    QTRY_VERIFY(social->errorOutput().contains("the logins read before stay in use"));
    QVERIFY(accepted("email=late%40example.org&pass=added%20later"));
    const qsizetype readsBefore = social->errorOutput().count("read the logins in");
    QVERIFY(replacePrivateFile(accounts.fileName(), saved));
    QTRY_VERIFY(social->errorOutput().count("read the logins in") > readsBefore);

    const qsizetype reads = social->errorOutput().count("read the logins in");
    QCOMPARE(::kill(pid_t(social->processId()), SIGHUP), 0);
    QTRY_VERIFY(social->errorOutput().count("read the logins in") > reads);
    QVERIFY(social->isRunning());
    QVERIFY(accepted("email=late%40example.org&pass=added%20later"));
}

void TestLiveGateway::linkButtonsLeadToTheLiveSite_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("target");

    QTest::newRow("albums") << "/photos.php?id=42" << QByteArray("https://vk.ru/albums42");
    QTest::newRow("photos with the user")
        << "/photos.php?act=user&id=42" << QByteArray("https://vk.ru/tag42");
    QTest::newRow("friends") << "/friend.php?id=042" << QByteArray("https://vk.ru/friends?id=42");
    QTest::newRow("gone: questions") << "/questions.php?mid=42" << QByteArray("https://vk.ru/id42");
    QTest::newRow("gone: applications") << "/apps.php?mid=42" << QByteArray("https://vk.ru/id42");
}

void TestLiveGateway::linkButtonsLeadToTheLiveSite()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, target);

    QVERIFY(social && social->isRunning());
    const HttpAnswer answer = httpGet(social->socialUrl(path));
    QCOMPARE(answer.status, 302);
    QCOMPARE(answer.header("Location"), target);
}

void TestLiveGateway::refusesTokenFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("reason");

    QTest::newRow("missing") << QByteArray() << -1 << QByteArray("cannot read");
    QTest::newRow("empty") << QByteArray() << 0600 << QByteArray("empty");
    QTest::newRow("blank lines") << QByteArray("\n \n") << 0600 << QByteArray("empty");
    QTest::newRow("0644") << token << 0644 << QByteArray("chmod 600");
    QTest::newRow("0640") << token << 0640 << QByteArray("chmod 600");
    QTest::newRow("0602") << token << 0602 << QByteArray("chmod 600");
    QTest::newRow("two tokens") << token + "\n" + token << 0600 << QByteArray("one token");
}

void TestLiveGateway::refusesTokenFile()
{
    QFETCH(QByteArray, content);
    QFETCH(int, mode);
    QFETCH(QByteArray, reason);

    const QString path = dir.filePath("refused-token");
    QFile::remove(path);
    if (mode >= 0) {
        QVERIFY(writePrivateFile(path, content, QFile::ReadOwner | QFile::WriteOwner));
        QCOMPARE(chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
    }
    ServicesProcess refused { { "--live", "--token-file", path, "--api-base", api->apiBase() } };
    QVERIFY(!refused.start());
    QCOMPARE(refused.waitForExit(), 1);
    const QByteArray error = refused.errorOutput();
    QCOMPARE(error.count('\n'), 1);
    QVERIFY2(error.contains(reason), error.constData());
    QVERIFY(!error.contains(token));
    QVERIFY(refused.output().isEmpty());
}

void TestLiveGateway::tokenStaysSecret()
{
    const QByteArray everything = services->output() + services->errorOutput() + social->output()
        + social->errorOutput() + finishedOutput;
    QVERIFY(!everything.isEmpty());
    QVERIFY(!everything.contains(token));
    QFile commandLine(u"/proc/%1/cmdline"_s.arg(services->processId()));
    QVERIFY(commandLine.open(QIODevice::ReadOnly));
    QVERIFY(!commandLine.readAll().contains(token));
    for (const QByteArray &target : api->targets())
        QVERIFY(!target.contains(token));
    const QList<QByteArray> bodies = api->bodies();
    QVERIFY(!bodies.isEmpty());
    QVERIFY(bodies.constFirst().contains("&access_token=" + token));
}

QTEST_GUILESS_MAIN(TestLiveGateway)
#include "tst_livegateway.moc"
