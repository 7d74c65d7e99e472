// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/httpengine.h"
#include "net/httpinfo.h"
#include "testsupport/loopbackserver.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <memory>

Q_DECLARE_METATYPE(ScriptedReply)

namespace {

using Fields = QList<QPair<QByteArray, QByteArray>>;

const QByteArray infoReply = "VK: Success\nAnn  Lee\nonline\n";

ScriptedReply ok(const QByteArray &body, const Fields &fields = {})
{
    return ScriptedReply::http(200, body, fields);
}

QByteArray pngBytes()
{
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

} // namespace

class TestHttpInfo final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void requestForms_data();
    void requestForms();
    void newRequestSupersedesOne();
    void emptyIdAbortsNothing();
    void statusOnlyKeepsCacheAndAsksNoAvatar();
    void addUsersJoinsTheCaches();
    void fullRefresh_data();
    void fullRefresh();
    void fullRefreshDropsCacheBeforeSending();
    void unreadableNameReplyGivesNoSignal();
    void loginIsReused_data();
    void loginIsReused();
    void loginOutcome_data();
    void loginOutcome();
    void expiredSession_data();
    void expiredSession();
    void completionWhileNoticeIsOpen_data();
    void completionWhileNoticeIsOpen();
    void invalidHeaderAbortsSilently_data();
    void invalidHeaderAbortsSilently();
    void multiStatus_data();
    void multiStatus();
    void multiStatusWhileNameInFlight();
    void lookupAndBatchKeepTheirOwnReplies_data();
    void lookupAndBatchKeepTheirOwnReplies();
    void refusedLoginNotRetriedByPeriodicCheck();
    void refusedLoginTriedAgainLater();
    void loginOnlyToThisMachine_data();
    void loginOnlyToThisMachine();
    void transferErrors_data();
    void transferErrors();
    void unreachableServer();
    void silentServerTimesOut();
    void replySizeCap_data();
    void replySizeCap();

private:
    ServiceHosts hosts() const;
    void startClient(const ServiceHosts &serviceHosts);
    void waitUntilIdle();
    void acceptLogin(const Fields &cookies = { { "Set-Cookie", "remixsid=abc; path=/" },
                         { "Set-Cookie", "l=7; Expires=Mon, 1 Jan 2035" } });
    QByteArray searchPage(const QString &avatarUrl = {}) const;

    std::unique_ptr<LoopbackServer> info;
    std::unique_ptr<LoopbackServer> social;
    std::unique_ptr<LoopbackServer> images;
    std::unique_ptr<HttpInfo> client;
    QStringList events;
    QStringList notices;
};

void TestHttpInfo::init()
{
    info = std::make_unique<LoopbackServer>();
    social = std::make_unique<LoopbackServer>();
    images = std::make_unique<LoopbackServer>();
    startClient(hosts());
    HttpInfo::setAuthorizationNotice([this](const QString &title, const QString &text) {
        notices << title + QLatin1Char('|') + text;
    });
}

void TestHttpInfo::cleanup()
{
    HttpInfo::setAuthorizationNotice({});
    client.reset();
    info.reset();
    social.reset();
    images.reset();
    events.clear();
    notices.clear();
}

ServiceHosts TestHttpInfo::hosts() const
{
    return { ServiceHost::parse(info->authority()), ServiceHost::parse("maker.example"),
        ServiceHost::parse(social->authority()) };
}

void TestHttpInfo::startClient(const ServiceHosts &serviceHosts)
{
    client = std::make_unique<HttpInfo>(nullptr, serviceHosts);
    HttpInfo *c = client.get();
    const auto log = [this](const char *name) {
        return [this, name](const QString &id = {}) { events << (name + (" " + id)).trimmed(); };
    };
    connect(c, &HttpInfo::nameReceived, this, log("nameReceived"));
    connect(c, &HttpInfo::avatarReceived, this, log("avatarReceived"));
    connect(c, &HttpInfo::nameFailed, this, log("nameFailed"));
    connect(c, &HttpInfo::avatarFailed, this, log("avatarFailed"));
    connect(c, &HttpInfo::multiStatusFailed, this, [this] { events << "multiStatusFailed"; });
    connect(c, &HttpInfo::multiStatusReceived, this, [this] { events << "multiStatusReceived"; });
}

// Every request issued has finished, those the client ignores included.
void TestHttpInfo::waitUntilIdle()
{
    HttpEngine *engine = client->findChild<HttpEngine *>();
    QTRY_VERIFY(!engine->hasPendingRequests());
}

void TestHttpInfo::acceptLogin(const Fields &cookies)
{
    social->route(
        "/login.php", ScriptedReply::http(302, {}, Fields { { "Location", "/id1" } } + cookies));
}

QByteArray TestHttpInfo::searchPage(const QString &avatarUrl) const
{
    return "<div class=\"image\"><img src='" + avatarUrl.toLatin1()
        + "'></div><div class=\"info\"><dl><dd><a href='/id1'>\xc0\xed\xff</a></dd></dl>"
          "<span class='bbb'>Online</span></div>";
}

void TestHttpInfo::requestForms_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QByteArray>("requestLine");
    QTest::addColumn<QByteArrayList>("fields");

    const QByteArray agent = "User-Agent: Mozilla/5.0";
    const QByteArray type = "Content-Type: text/html; charset=windows-1251";
    const QByteArray close = "Connection: close";
    QTest::newRow("name, info server")
        << "infoName"
        << "info" << QByteArray("GET /vkinfo.php?id=111 HTTP/1.1")
        << QByteArrayList { "Host: {info}", agent, "Referer: maker.example", type, close };
    QTest::newRow("name, info server, ID sent as it is")
        << "infoNameOddId"
        << "info" << QByteArray("GET /vkinfo.php?id=1 2&#%\xd0\x96 HTTP/1.1")
        << QByteArrayList { "Host: {info}", agent, "Referer: maker.example", type, close };
    QTest::newRow("avatar, info server")
        << "infoAvatar"
        << "info"
        << QByteArray("GET /vkinfo.php?id=111&q=ava&imgurl=http://img.example/a b.jpg HTTP/1.1")
        << QByteArrayList { "Host: {info}", agent, "Referer: maker.example", type, close };
    QTest::newRow("login")
        << "login"
        << "social"
        << QByteArray("GET /login.php?email=user%40mail.example&pass=pa%20ss%20%D0%96 HTTP/1.1")
        << QByteArrayList { "Host: {social}", agent, "Referer: {social}/login.php",
               "Cookie: dxwivc=2; tqvlzikhh=6", type, close };
    QTest::newRow("name, own login")
        << "ownName"
        << "social" << QByteArray("GET /search.php?id=111 HTTP/1.1")
        << QByteArrayList { "Host: {social}", agent, "Referer: {social}/search.php",
               "Cookie: remixsid=abc; l=7", type, close };
    QTest::newRow("avatar, own login, on the port of its address")
        << "ownAvatar"
        << "images" << QByteArray("GET /u1/a b.jpg HTTP/1.1")
        << QByteArrayList { "Host: {images}", agent, "Referer: {social}/search.php",
               "Cookie: remixsid=abc; l=7", type, close };
    QTest::newRow("multi-status") << "multi"
                                  << "info"
                                  << QByteArray("GET /vkmulti.php?idlist=1,22,333 HTTP/1.1")
                                  << QByteArrayList { "Host: maker.example", agent,
                                         "Referer: {info}", type, close };
}

void TestHttpInfo::requestForms()
{
    QFETCH(QString, scenario);
    QFETCH(QString, server);
    QFETCH(QByteArray, requestLine);
    QFETCH(QByteArrayList, fields);

    const QString imageAddress
        = QStringLiteral("http://127.0.0.1:%1/u1/a%20b.jpg").arg(images->port());
    info->route("/vkinfo.php", ok(infoReply + "http://img.example/a b.jpg\n"));
    acceptLogin();
    social->route("/search.php", ok(searchPage(imageAddress)));
    if (scenario == "multi")
        client->requestMultiStatus({ "1", "22", "333" });
    else if (scenario == "infoNameOddId")
        client->requestInfo(QStringLiteral("1 2&#%Ж"), true, false, {}, {});
    else if (scenario.startsWith("info"))
        client->requestInfo("111", false, false, {}, {});
    else
        client->requestInfo("111", false, true, " user@mail.example ", QStringLiteral("pa ss Ж"));
    waitUntilIdle();
    QTRY_VERIFY(!client->isMultiStatusPending());

    const LoopbackServer *target = server == "info" ? info.get()
        : server == "social"                        ? social.get()
                                                    : images.get();
    const auto found = std::find_if(target->requests().cbegin(), target->requests().cend(),
        [&](const RecordedRequest &r) { return r.requestLine == requestLine; });
    QVERIFY2(found != target->requests().cend(), requestLine);
    for (QByteArray &field : fields) {
        field.replace("{info}", info->authority().toLatin1());
        field.replace("{social}", social->authority().toLatin1());
        field.replace("{images}", images->authority().toLatin1());
    }
    QCOMPARE(found->fieldLines(), fields);
    QCOMPARE(std::count_if(target->requests().cbegin(), target->requests().cend(),
                 [&](const RecordedRequest &r) { return r.target == found->target; }),
        1);
}

void TestHttpInfo::newRequestSupersedesOne()
{
    info->route("/vkinfo.php?id=111", ok(infoReply).after(200));
    info->route("/vkinfo.php?id=222", ok(infoReply));
    client->requestInfo("111", true, false, {}, {});
    QTRY_COMPARE(info->count("/vkinfo.php?id=111"), 1);
    client->requestInfo("222", true, false, {}, {});
    QTRY_COMPARE(events, QStringList { "nameReceived 222" });
    waitUntilIdle();
    QCOMPARE(events, QStringList { "nameReceived 222" });
}

void TestHttpInfo::emptyIdAbortsNothing()
{
    info->route("/vkinfo.php?id=111", ok(infoReply).after(100));
    client->requestInfo("111", true, false, {}, {});
    client->requestInfo({}, false, false, {}, {});
    QTRY_COMPARE(events, QStringList { "nameReceived 111" });
    QCOMPARE(info->requests().size(), 1);
}

void TestHttpInfo::addUsersJoinsTheCaches()
{
    QPixmap picture(4, 4);
    picture.fill(Qt::blue);
    QHash<QString, QString> names { { "1", "One" } };
    QHash<QString, Avatar> avatars { { "1", Avatar(picture) } };
    client->addUsers(names, avatars);
    names.insert("9", "Not added");
    QCOMPARE(client->names, (QHash<QString, QString> { { "1", "One" } }));
    QCOMPARE(client->avatars.value("1").pixmap().cacheKey(), picture.cacheKey());

    // Into caches that hold users already: listed ones are replaced, the others kept.
    client->addUser("2", "Two", {});
    client->addUsers({ { "1", "Uno" }, { "3", "Three" } }, { { "3", Avatar() } });
    QCOMPARE(client->names,
        (QHash<QString, QString> { { "1", "Uno" }, { "2", "Two" }, { "3", "Three" } }));
    QCOMPARE(client->avatars.keys().size(), 3);
    QCOMPARE(client->avatars.value("1").pixmap().cacheKey(), picture.cacheKey());
}

void TestHttpInfo::statusOnlyKeepsCacheAndAsksNoAvatar()
{
    QPixmap old(4, 4);
    old.fill(Qt::blue);
    client->addUser("111", "Old", old);
    info->route("/vkinfo.php", ok(infoReply + "http://img.example/a.jpg\n"));
    client->requestInfo("111", true, false, {}, {});
    QTRY_COMPARE(events, QStringList { "nameReceived 111" });
    QVERIFY(client->online);
    QCOMPARE(client->names.value("111"), QStringLiteral("Old"));
    QCOMPARE(client->avatars.value("111").pixmap().cacheKey(), old.cacheKey());
    waitUntilIdle();
    QCOMPARE(info->requests().size(), 1);
}

void TestHttpInfo::fullRefresh_data()
{
    QTest::addColumn<QByteArray>("avatarLine");
    QTest::addColumn<QByteArray>("picture");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QSize>("avatarSize");

    const QStringList both { "nameReceived 111", "avatarReceived 111" };
    QTest::newRow("picture stored")
        << QByteArray("http://img.example/a.jpg") << pngBytes() << both << QSize(3, 2);
    QTest::newRow("undecodable picture still received")
        << QByteArray("http://img.example/a.jpg") << QByteArray("<html>nope</html>") << both
        << QSize();
    QTest::newRow("no avatar address")
        << QByteArray("") << QByteArray() << QStringList { "nameReceived 111" } << QSize();
    QTest::newRow("address not http") << QByteArray("ftp://img.example/a.jpg") << QByteArray()
                                      << QStringList { "nameReceived 111" } << QSize();
}

void TestHttpInfo::fullRefresh()
{
    QFETCH(QByteArray, avatarLine);
    QFETCH(QByteArray, picture);
    QFETCH(QStringList, expected);
    QFETCH(QSize, avatarSize);

    // Windows-1251 text, cut at the zero byte.
    info->route("/vkinfo.php?id=111",
        ok(QByteArray("VK: Success\n \xc0\xed\xff  \xd1\n OnLine\n") + avatarLine
            + QByteArray("\0\nrest", 6)));
    info->route("/vkinfo.php?id=111&q=ava", ok(picture));
    client->requestInfo("111", false, false, {}, {});
    QTRY_COMPARE(events, expected);
    waitUntilIdle();
    QCOMPARE(events, expected);
    QCOMPARE(client->names.value("111"), QStringLiteral("Аня С"));
    QVERIFY(client->online);
    QCOMPARE(client->avatars.contains("111"), avatarSize.isValid());
    if (avatarSize.isValid())
        QCOMPARE(client->avatars.value("111").pixmap().size(), avatarSize);
}

void TestHttpInfo::fullRefreshDropsCacheBeforeSending()
{
    client->addUser("111", "Old", QPixmap(2, 2));
    client->addUser("222", "Other", QPixmap(2, 2));
    info->route("/vkinfo.php", ScriptedReply::raw({}));
    client->requestInfo("111", false, false, {}, {});
    QVERIFY(!client->names.contains("111"));
    QVERIFY(!client->avatars.contains("111"));
    QTRY_COMPARE(events, QStringList { "nameFailed 111" });
    QVERIFY(!client->names.contains("111"));
    QCOMPARE(client->names.value("222"), QStringLiteral("Other"));
}

void TestHttpInfo::unreadableNameReplyGivesNoSignal()
{
    info->route("/vkinfo.php", ok("vk: success\nAnn\nonline\n"));
    client->requestInfo("111", false, false, {}, {});
    QTRY_COMPARE(info->requests().size(), 1);
    waitUntilIdle();
    QCOMPARE(events, QStringList());
    QVERIFY(!client->names.contains("111"));
    QVERIFY(!client->online);
}

void TestHttpInfo::loginIsReused_data()
{
    QTest::addColumn<QString>("secondEmail");
    QTest::addColumn<QString>("secondPassword");
    QTest::addColumn<int>("logins");

    QTest::newRow("same credentials") << "me@mail.example"
                                      << "secret" << 1;
    QTest::newRow("changed password") << "me@mail.example"
                                      << "secret2" << 2;
    QTest::newRow("changed e-mail") << "you@mail.example"
                                    << "secret" << 2;
}

void TestHttpInfo::loginIsReused()
{
    QFETCH(QString, secondEmail);
    QFETCH(QString, secondPassword);
    QFETCH(int, logins);

    acceptLogin();
    social->route("/search.php", ok(searchPage()));
    client->requestInfo("111", true, true, "me@mail.example", "secret");
    QTRY_COMPARE(events, QStringList { "nameReceived 111" });
    client->requestInfo("222", true, true, secondEmail, secondPassword);
    QTRY_COMPARE(events, QStringList({ "nameReceived 111", "nameReceived 222" }));
    QCOMPARE(social->count("/login.php"), logins);
    QCOMPARE(social->count("/search.php"), 2);
    QCOMPARE(client->names.value("111"), QString());
    QVERIFY(client->online);
    // Stored cookies never go out with a login, and a later login replaces them.
    for (const RecordedRequest &request : social->requests()) {
        const bool isLogin = request.target.startsWith("/login.php");
        QCOMPARE(request.field("Cookie"), isLogin ? "dxwivc=2; tqvlzikhh=6" : "remixsid=abc; l=7");
    }
}

void TestHttpInfo::loginOutcome_data()
{
    QTest::addColumn<ScriptedReply>("loginReply");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QByteArray>("cookieField");

    const Fields cookie { { "Set-Cookie", "a=1; Path=/; DOMAIN=.vk.example" },
        { "set-cookie", "b=2;" } };
    QTest::newRow("302 elsewhere")
        << ScriptedReply::http(302, {}, Fields { { "Location", "/feed" } } + cookie) << true
        << QByteArray("a=1; b=2; ");
    QTest::newRow("302 without location or cookies")
        << ScriptedReply::http(302, {}) << true << QByteArray();
    QTest::newRow("200 with cookies")
        << ScriptedReply::http(200, "welcome", cookie) << false << QByteArray();
    QTest::newRow("302 to the login page") << ScriptedReply::http(
        302, {}, Fields { { "location", "http://vk.example/login.php?m=1" } } + cookie)
                                           << false << QByteArray();
}

void TestHttpInfo::loginOutcome()
{
    QFETCH(ScriptedReply, loginReply);
    QFETCH(bool, accepted);
    QFETCH(QByteArray, cookieField);

    social->route("/login.php", loginReply);
    social->route("/search.php", ok(searchPage()));
    client->requestInfo("111", false, true, "me@mail.example", "secret");
    QTRY_COMPARE(social->requests().size(), accepted ? 2 : 1);
    waitUntilIdle();
    if (accepted) {
        QCOMPARE(events, QStringList { "nameReceived 111" });
        QCOMPARE(notices, QStringList());
        QVERIFY(social->requests().last().raw.contains("\r\nCookie: " + cookieField + "\r\n"));
        QCOMPARE(client->names.value("111"), QStringLiteral("Аня"));
        return;
    }
    QCOMPARE(events, QStringList());
    QCOMPARE(notices,
        QStringList { "Authorization error|The user with the given email/password was not "
                      "found on server.\nPlease, check your login parameters." });
    // Not logged in: the next request logs in again.
    client->requestInfo("111", false, true, "me@mail.example", "secret");
    QTRY_COMPARE(social->count("/login.php"), 2);
}

void TestHttpInfo::expiredSession_data()
{
    QTest::addColumn<bool>("firstLookupWorks");
    QTest::addColumn<ScriptedReply>("secondLogin");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("noticeCount");

    const ScriptedReply accepted
        = ScriptedReply::http(302, {}, { { "Location", "/id1" }, { "Set-Cookie", "s=2" } });
    const ScriptedReply refused = ScriptedReply::http(200, "login form");
    QTest::newRow("logged in again silently")
        << true << accepted << QStringList { "nameReceived 111", "nameReceived 222" } << 0;
    QTest::newRow("login refused this time")
        << true << refused << QStringList { "nameReceived 111" } << 1;
    QTest::newRow("the session is never accepted") << false << accepted << QStringList() << 1;
}

// A session the network stops accepting (it ran out, or the services restarted) is renewed
// once without a word; the box comes only when that does not help.
void TestHttpInfo::expiredSession()
{
    QFETCH(bool, firstLookupWorks);
    QFETCH(ScriptedReply, secondLogin);
    QFETCH(QStringList, expected);
    QFETCH(int, noticeCount);

    const ScriptedReply toLogin
        = ScriptedReply::http(302, "gone", { { "Location", "http://h/login.php?m=1" } });
    acceptLogin();
    social->route("/search.php", firstLookupWorks ? ok(searchPage()) : toLogin);
    connect(social.get(), &LoopbackServer::requestReceived, this, [&](const QByteArray &target) {
        if (target.startsWith("/login.php") && social->count("/login.php") == 2)
            social->route("/login.php", secondLogin);
        if (target.startsWith("/search.php") && social->count("/login.php") == 2
            && firstLookupWorks)
            social->route("/search.php", ok(searchPage()));
    });
    client->requestInfo("111", true, true, "me@mail.example", "secret");
    if (firstLookupWorks) {
        QTRY_COMPARE(events, QStringList { "nameReceived 111" });
        social->route("/search.php", toLogin);
        client->requestInfo("222", true, true, "me@mail.example", "secret");
    }
    QTRY_COMPARE(social->count("/login.php"), 2);
    waitUntilIdle();
    QCOMPARE(events, expected);
    QCOMPARE(notices.size(), noticeCount);
    const QList<RecordedRequest> &sent = social->requests();
    if (firstLookupWorks && noticeCount == 0)
        QCOMPARE(sent.last().field("Cookie"), "s=2");

    // A refusal leaves the login to the next lookup by hand.
    client->requestInfo("333", true, true, "me@mail.example", "secret");
    if (noticeCount == 0)
        QCOMPARE(social->count("/login.php"), 2);
    else
        QTRY_VERIFY(social->count("/login.php") > 2);
}

void TestHttpInfo::completionWhileNoticeIsOpen_data()
{
    QTest::addColumn<QString>("rejected");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("login answered 200") << "login" << QStringList { "nameFailed 111" };
    QTest::newRow("name request sent to the login page")
        << "name" << QStringList { "nameReceived 111" };
}

// The message box runs its own event loop; what completes meanwhile is dispatched as usual.
void TestHttpInfo::completionWhileNoticeIsOpen()
{
    QFETCH(QString, rejected);
    QFETCH(QStringList, expected);

    const QByteArray page = searchPage();
    if (rejected == "login") {
        social->route("/login.php", ScriptedReply::http(200, page).holdingBack(page.size(), 50));
    } else {
        acceptLogin();
        social->route("/search.php",
            ScriptedReply::http(302, page, { { "Location", "/login.php" } })
                .holdingBack(page.size(), 50));
    }
    HttpInfo::setAuthorizationNotice([this](const QString &title, const QString &) {
        notices << title;
        QVERIFY(QTest::qWaitFor([this] { return !events.isEmpty(); }));
    });
    client->requestInfo("111", true, true, "me@mail.example", "secret");
    QTRY_COMPARE(notices, QStringList { "Authorization error" });
    waitUntilIdle();
    QCOMPARE(events, expected);
}

void TestHttpInfo::invalidHeaderAbortsSilently_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("ownLogin");

    const QList<QPair<const char *, QByteArray>> replies {
        { "garbage", "garbage here\r\n\r\nVK: Success\nAnn\n" },
        { "status not a number", "HTTP/1.1 abc OK\r\nContent-Length: 0\r\n\r\n" },
        { "field without colon", "HTTP/1.1 302 Found\r\nLocation /x\r\nContent-Length: 0\r\n\r\n" },
        { "garbage, connection kept open", "<html>" }
    };
    for (const auto &[name, reply] : replies) {
        QTest::addRow("%s, info server", name) << reply << false;
        QTest::addRow("%s, login", name) << reply << true;
    }
}

void TestHttpInfo::invalidHeaderAbortsSilently()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, ownLogin);

    const ScriptedReply scripted = ScriptedReply::raw(reply, ScriptedReply::End::KeepOpen);
    info->route("/", scripted);
    social->route("/", scripted);
    client->requestInfo("111", false, ownLogin, "me@mail.example", "secret");
    QTRY_COMPARE(info->requests().size() + social->requests().size(), 1);
    waitUntilIdle();
    QCOMPARE(events, QStringList());
    QCOMPARE(notices, QStringList());
    QCOMPARE(info->requests().size() + social->requests().size(), 1);
}

void TestHttpInfo::multiStatus_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("statusList");

    QTest::newRow("lines after the marker") << QByteArray("VK: Success\n1=online\n22=offline\n")
                                            << QStringList { "1=online", "22=offline", "" };
    QTest::newRow("no marker") << QByteArray("Error") << QStringList();
}

void TestHttpInfo::multiStatus()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, statusList);

    client->statusList = QStringList { "stale" };
    info->route("/vkmulti.php", ok(body));
    client->requestMultiStatus({});
    client->requestMultiStatus({ "1", "22" });
    QTRY_COMPARE(events, QStringList { "multiStatusReceived" });
    QCOMPARE(client->statusList, statusList);
    QCOMPARE(info->requests().size(), 1);
}

// The batch has an engine of its own: a lookup in flight is neither cut short nor hidden.
void TestHttpInfo::multiStatusWhileNameInFlight()
{
    info->route("/vkinfo.php", ok(infoReply).after(150));
    info->route("/vkmulti.php", ok("VK: Success\n1=online"));
    client->requestInfo("111", true, false, {}, {});
    client->requestMultiStatus({ "1" });
    QTRY_COMPARE(events.size(), 2);
    QCOMPARE(events, (QStringList { "multiStatusReceived", "nameReceived 111" }));
    QVERIFY(client->online);
    QVERIFY(!client->isMultiStatusPending());
}

void TestHttpInfo::lookupAndBatchKeepTheirOwnReplies_data()
{
    QTest::addColumn<bool>("ownLogin");
    QTest::newRow("info server") << false;
    QTest::newRow("own login") << true;
}

// A lookup that ends while a batch is in flight, and a batch that ends while a lookup is: each
// reply goes to its own request, and a second batch drops the first.
void TestHttpInfo::lookupAndBatchKeepTheirOwnReplies()
{
    QFETCH(bool, ownLogin);

    acceptLogin();
    info->route("/vkinfo.php", ok(infoReply).after(50));
    social->route("/search.php", ok(searchPage()).after(50));
    info->route("/vkmulti.php?idlist=1", ok("VK: Success\n1=online").after(300));
    info->route("/vkmulti.php?idlist=2", ok("VK: Success\n2=offline").after(100));
    client->requestMultiStatus({ "1" });
    client->requestInfo("111", true, ownLogin, "me@mail.example", "secret");
    QVERIFY(client->isLookupInFlight());
    QTRY_COMPARE(events, QStringList { "nameReceived 111" });
    QVERIFY(!client->isLookupInFlight());
    client->requestMultiStatus({ "2" });
    QTRY_COMPARE(events, (QStringList { "nameReceived 111", "multiStatusReceived" }));
    QCOMPARE(client->statusList, (QStringList { "2=offline" }));
    QCOMPARE(notices, QStringList());
    QCOMPARE(social->count("/login.php"), ownLogin ? 1 : 0);
}

// A wrong password and a periodic check every few seconds: one login, one box.
void TestHttpInfo::refusedLoginNotRetriedByPeriodicCheck()
{
    social->route("/login.php", ScriptedReply::http(200, "login form"));
    client->requestPeriodicStatus("1", true, "me@mail.example", "wrong");
    QTRY_COMPARE(notices.size(), 1);
    waitUntilIdle();
    for (const char *id : { "2", "3", "1", "2" })
        client->requestPeriodicStatus(id, true, "me@mail.example", "wrong");
    QCOMPARE(
        events, (QStringList { "nameFailed 2", "nameFailed 3", "nameFailed 1", "nameFailed 2" }));
    QCOMPARE(social->count("/login.php"), 1);
    QCOMPARE(notices.size(), 1);

    // The check logs in again once the password changes, and a lookup by hand always tries.
    client->requestPeriodicStatus("3", true, "me@mail.example", "right");
    QTRY_COMPARE(social->count("/login.php"), 2);
    QTRY_COMPARE(notices.size(), 2);
    acceptLogin();
    social->route("/search.php", ok(searchPage()));
    client->requestInfo("4", true, true, "me@mail.example", "right");
    QTRY_COMPARE(events.last(), QStringLiteral("nameReceived 4"));
    client->requestPeriodicStatus("5", true, "me@mail.example", "right");
    QTRY_COMPARE(events.last(), QStringLiteral("nameReceived 5"));
    QCOMPARE(social->count("/login.php"), 3);

    // The info server needs no login: a refused one does not hold its checks back.
    social->route("/login.php", ScriptedReply::http(200, "login form"));
    client->requestInfo("6", true, true, "me@mail.example", "wrong");
    QTRY_COMPARE(notices.size(), 3);
    info->route("/vkinfo.php", ok(infoReply));
    client->requestPeriodicStatus("7", false, "me@mail.example", "wrong");
    QTRY_COMPARE(events.last(), QStringLiteral("nameReceived 7"));
}

// The periodic check tries a refused login again after 5 minutes, then twice as long each time
// up to an hour; only the first refusal shows the box.
void TestHttpInfo::refusedLoginTriedAgainLater()
{
    qint64 now = 1000000;
    client->setClock([&now] { return now; });
    QSignalSpy refusedChanges(client.get(), &HttpInfo::loginRefusedChanged);
    social->route("/login.php", ScriptedReply::http(200, "login form"));
    client->requestPeriodicStatus("1", true, "me@mail.example", "wrong");
    QTRY_COMPARE(notices.size(), 1);
    QVERIFY(client->isLoginRefused());
    waitUntilIdle();

    int logins = 1;
    for (const int minutes : { 5, 10, 20, 40, 60, 60 }) {
        QCOMPARE(client->loginRetryDelay(), qint64(minutes) * 60000);
        now += qint64(minutes) * 60000 - 1;
        client->requestPeriodicStatus("2", true, "me@mail.example", "wrong");
        QCOMPARE(events.last(), QStringLiteral("nameFailed 2"));
        QCOMPARE(social->count("/login.php"), logins);
        now += 1;
        client->requestPeriodicStatus("2", true, "me@mail.example", "wrong");
        ++logins;
        QTRY_COMPARE(social->count("/login.php"), logins);
        waitUntilIdle();
    }
    QCOMPARE(notices.size(), 1);
    QCOMPARE(refusedChanges.size(), 1);

    // Accepted at a retry: the check goes on, and a later refusal waits 5 minutes again.
    acceptLogin();
    social->route("/search.php", ok(searchPage()));
    now += 60 * 60000;
    client->requestPeriodicStatus("3", true, "me@mail.example", "wrong");
    QTRY_COMPARE(events.last(), QStringLiteral("nameReceived 3"));
    QVERIFY(!client->isLoginRefused());
    QCOMPARE(refusedChanges.size(), 2);
    QCOMPARE(refusedChanges.last().first().toBool(), false);
}

void TestHttpInfo::loginOnlyToThisMachine_data()
{
    QTest::addColumn<QString>("socialHost");
    QTest::addColumn<bool>("sent");

    QTest::newRow("loopback address") << "127.0.0.1:{port}" << true;
    QTest::newRow("localhost") << "localhost:{port}" << true;
    QTest::newRow("a host elsewhere") << "social.example" << false;
    QTest::newRow("a private address") << "10.0.0.1:{port}" << false;
    QTest::newRow("a name that starts like loopback") << "127.0.0.1.example:{port}" << false;
}

// Over plain HTTP the password in the login's address may not leave this machine.
void TestHttpInfo::loginOnlyToThisMachine()
{
    QFETCH(QString, socialHost);
    QFETCH(bool, sent);

    ServiceHosts serviceHosts = hosts();
    serviceHosts.social
        = ServiceHost::parse(socialHost.replace("{port}", QString::number(social->port())));
    startClient(serviceHosts);
    acceptLogin();
    social->route("/search.php", ok(searchPage()));
    if (!sent) {
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression("login is not sent: " + QRegularExpression::escape(socialHost)));
    }
    client->requestInfo("111", true, true, "me@mail.example", "secret");
    if (sent) {
        QTRY_COMPARE(events, QStringList { "nameReceived 111" });
        QCOMPARE(notices, QStringList());
        return;
    }
    QCOMPARE(events, QStringList { "nameFailed 111" });
    QCOMPARE(notices.size(), 1);
    QVERIFY(notices.first().startsWith("Authorization error|"));
    // Not even a connection; and the periodic check does not ask again.
    client->requestPeriodicStatus("222", true, "me@mail.example", "secret");
    QCOMPARE(notices.size(), 1);
    QVERIFY(!client->findChild<HttpEngine *>()->hasPendingRequests());
    QCOMPARE(social->requests().size(), 0);
}

void TestHttpInfo::transferErrors_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<ScriptedReply>("reply");
    QTest::addColumn<QStringList>("expected");

    const ScriptedReply closed = ScriptedReply::raw({});
    const ScriptedReply reset = ScriptedReply::raw({}, ScriptedReply::End::Reset);
    const ScriptedReply cutShort
        = ScriptedReply::raw("HTTP/1.1 200 OK\r\nContent-Length: 99\r\n\r\nVK: Success\n");
    const ScriptedReply badChunk
        = ScriptedReply::raw("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n",
            ScriptedReply::End::KeepOpen);
    QTest::newRow("name, closed without a reply")
        << "name" << closed << QStringList { "nameFailed 111" };
    QTest::newRow("name, reset") << "name" << reset << QStringList { "nameFailed 111" };
    QTest::newRow("name, body cut short") << "name" << cutShort << QStringList { "nameFailed 111" };
    QTest::newRow("name, status line cut short")
        << "name" << ScriptedReply::raw("HTTP/1.1 20") << QStringList { "nameFailed 111" };
    QTest::newRow("name, broken chunks") << "name" << badChunk << QStringList { "nameFailed 111" };
    QTest::newRow("login, closed") << "login" << closed << QStringList { "nameFailed 111" };
    QTest::newRow("avatar, reset")
        << "avatar" << reset << QStringList { "nameReceived 111", "avatarFailed 111" };
    QTest::newRow("multi-status, cut short")
        << "multi" << cutShort << QStringList { "multiStatusFailed" };
    QTest::newRow("error status is no transfer error")
        << "name" << ScriptedReply::http(500, infoReply) << QStringList { "nameReceived 111" };
}

void TestHttpInfo::transferErrors()
{
    QFETCH(QString, request);
    QFETCH(ScriptedReply, reply);
    QFETCH(QStringList, expected);

    info->route("/vkinfo.php", ok(infoReply + "http://img.example/a.jpg"));
    if (request == "name")
        info->route("/vkinfo.php", reply);
    else if (request == "avatar")
        info->route("/vkinfo.php?id=111&q=ava", reply);
    else if (request == "multi")
        info->route("/vkmulti.php", reply);
    social->route("/login.php", reply);

    if (request == "multi")
        client->requestMultiStatus({ "1" });
    else
        client->requestInfo("111", request == "name", request == "login", "me@mail.example", "pw");
    QTRY_COMPARE(events, expected);
    waitUntilIdle();
    QCOMPARE(events, expected);
}

void TestHttpInfo::unreachableServer()
{
    quint16 deadPort = 0;
    {
        LoopbackServer gone;
        deadPort = gone.port();
    }
    ServiceHosts dead = hosts();
    dead.info = ServiceHost::parse(QStringLiteral("127.0.0.1:%1").arg(deadPort));
    startClient(dead);
    client->requestInfo("111", false, false, {}, {});
    QTRY_COMPARE(events, QStringList { "nameFailed 111" });
    client->requestMultiStatus({ "1" });
    QTRY_COMPARE(events, QStringList({ "nameFailed 111", "multiStatusFailed" }));
}

void TestHttpInfo::silentServerTimesOut()
{
    client->setTransferTimeout(150);
    info->route("/vkinfo.php?id=111", ScriptedReply::silent());
    info->route("/vkinfo.php?id=222",
        ScriptedReply::raw("HTTP/1.1 200 OK\r\n\r\nVK: Suc", ScriptedReply::End::KeepOpen));
    client->requestInfo("111", true, false, {}, {});
    QTRY_COMPARE(events, QStringList { "nameFailed 111" });
    client->requestInfo("222", true, false, {}, {});
    QTRY_COMPARE(events, QStringList({ "nameFailed 111", "nameFailed 222" }));
}

void TestHttpInfo::replySizeCap_data()
{
    QTest::addColumn<qint64>("bodySize");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("just under the cap")
        << HttpEngine::maxReplySize - 100 << QStringList { "nameReceived 111" };
    QTest::newRow("over the cap") << HttpEngine::maxReplySize + 1
                                  << QStringList { "nameFailed 111" };
}

void TestHttpInfo::replySizeCap()
{
    QFETCH(qint64, bodySize);
    QFETCH(QStringList, expected);

    QByteArray body = infoReply;
    body.append(bodySize - body.size(), 'x');
    info->route("/vkinfo.php", ok(body));
    client->requestInfo("111", true, false, {}, {});
    QTRY_COMPARE(events, expected);
}

QTEST_MAIN(TestHttpInfo)
#include "tst_httpinfo.moc"
