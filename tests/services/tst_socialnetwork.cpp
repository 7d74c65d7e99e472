// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "httpprobe.h"
#include "testsupport/servicesprocess.h"

#include <QImage>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// How the program reads the search page: minimal, case-insensitive, "." matching line breaks,
// first match from the start, capture 1, white-space simplified.
QString firstCapture(const QString &pattern, const QString &text)
{
    const QRegularExpression re(pattern,
        QRegularExpression::InvertedGreedinessOption | QRegularExpression::CaseInsensitiveOption
            | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = re.match(text);
    return m.hasMatch() ? m.captured(1).simplified() : QString();
}

struct SearchResult {
    bool found = false;
    QString name;
    QString avatar;
    QString status;
};

SearchResult readSearchPage(const QString &page)
{
    SearchResult result;
    result.name = firstCapture(R"(class="info".+<dd>(.+)</dd>)", page);
    result.found = !result.name.isNull();
    for (const char *wrapper : { "<div.+>(.+)</div>", "<a.+>(.+)</a>" }) {
        const QString inner = firstCapture(QLatin1String(wrapper), result.name);
        if (!inner.isNull())
            result.name = inner;
    }
    result.avatar = firstCapture(R"(class="image".*<img.*src='(.+)')", page);
    if (!result.avatar.startsWith("http://"_L1))
        result.avatar.clear();
    result.status = firstCapture(R"(class='bbb'.*>(.+)</span>)", page).toLower();
    return result;
}

QByteArray loginQuery(const QString &email, const QString &password)
{
    return "/login.php?email=" + QUrl::toPercentEncoding(email)
        + "&pass=" + QUrl::toPercentEncoding(password);
}

// The "Cookie" field the program builds: the name=value piece of every "Set-Cookie" field.
QByteArray cookieFieldFrom(const HttpAnswer &login)
{
    QList<QByteArray> pieces;
    for (const QByteArray &field : login.setCookies())
        pieces.append(field.split(';').first().trimmed());
    return pieces.join("; ");
}

} // namespace

class TestSocialNetwork : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void login_data();
    void login();
    void loginForm();
    void sessionIdsAreLongAndUnique();
    void forgedHostIsIgnored_data();
    void forgedHostIsIgnored();
    void wrongLoginsLockTheEmail();
    void lockEnds();
    void logHidesPasswords_data();
    void logHidesPasswords();
    void searchPage_data();
    void searchPage();
    void searchWithoutValidSession_data();
    void searchWithoutValidSession();
    void searchErrors_data();
    void searchErrors();
    void pictures_data();
    void pictures();
    void linkPages_data();
    void linkPages();
    void linkPageErrors_data();
    void linkPageErrors();

private:
    QByteArray logIn(ServicesProcess &server);

    ServicesProcess services { { "--status-step", "0" } };
    ServicesProcess expiring { { "--status-step", "0", "--session-lifetime", "0" } };
};

void TestSocialNetwork::initTestCase()
{
    QVERIFY(services.start());
    QVERIFY(expiring.start());
}

QByteArray TestSocialNetwork::logIn(ServicesProcess &server)
{
    const HttpAnswer answer
        = httpGet(server.socialUrl(loginQuery("demo@quorvel.local", "demo1234")));
    return answer.status == 302 ? cookieFieldFrom(answer) : QByteArray();
}

void TestSocialNetwork::login_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("demo") << "demo@quorvel.local"
                          << "demo1234" << true;
    QTest::newRow("e-mail in capitals") << "DEMO@Quorvel.Local"
                                        << "demo1234" << true;
    QTest::newRow("cyrillic password with a blank")
        << "ivan@quorvel.local" << u"тайный пароль"_s << true;
    QTest::newRow("wrong password") << "demo@quorvel.local"
                                    << "demo" << false;
    QTest::newRow("password in capitals") << "demo@quorvel.local"
                                          << "DEMO1234" << false;
    QTest::newRow("unknown e-mail") << "nobody@quorvel.local"
                                    << "demo1234" << false;
    QTest::newRow("empty password") << "demo@quorvel.local"
                                    << "" << false;
}

void TestSocialNetwork::login()
{
    QFETCH(QString, email);
    QFETCH(QString, password);
    QFETCH(bool, accepted);

    const HttpAnswer answer = httpGet(services.socialUrl(loginQuery(email, password)));
    QCOMPARE(answer.status, 302);
    const QByteArray location = answer.header("Location");
    QVERIFY(location.startsWith("http://" + services.socialAuthority().toLatin1() + '/'));
    QCOMPARE(location.contains("login.php"), !accepted);
    if (!accepted) {
        QVERIFY(answer.setCookies().isEmpty());
        return;
    }
    const QList<QByteArray> cookies = answer.setCookies();
    QCOMPARE(cookies.size(), 3);
    QVERIFY(cookies.first().startsWith("qsid="));
    static const QRegularExpression attributes(
        R"(^\w+=\w+; expires=\w{3}, \d\d \w{3} \d{4} )"
        R"(\d\d:\d\d:\d\d GMT; path=/; domain=127\.0\.0\.1; )"
        R"(HttpOnly; SameSite=Lax$)");
    for (const QByteArray &cookie : cookies)
        QVERIFY2(attributes.match(QString::fromLatin1(cookie)).hasMatch(), cookie.constData());
}

void TestSocialNetwork::loginForm()
{
    const HttpAnswer answer = httpGet(services.socialUrl("/login.php"));
    QCOMPARE(answer.status, 200);
    QVERIFY(answer.body.contains("<form action=\"/login.php\""));
}

void TestSocialNetwork::sessionIdsAreLongAndUnique()
{
    static const QRegularExpression session(R"(^qsid=[0-9a-f]{32}$)");
    QSet<QByteArray> seen;
    for (int i = 0; i < 20; ++i) {
        const QByteArray cookie = logIn(services).split(';').first();
        QVERIFY2(session.match(QString::fromLatin1(cookie)).hasMatch(), cookie.constData());
        seen.insert(cookie);
    }
    QCOMPARE(seen.size(), 20);
}

void TestSocialNetwork::forgedHostIsIgnored_data()
{
    QTest::addColumn<QByteArray>("host");

    QTest::newRow("other name") << QByteArray("evil.example");
    QTest::newRow("other name and port") << QByteArray("evil.example:8080");
    QTest::newRow("other port") << QByteArray("127.0.0.1:1");
}

void TestSocialNetwork::forgedHostIsIgnored()
{
    QFETCH(QByteArray, host);

    const QByteArray root = "http://" + services.socialAuthority().toLatin1() + '/';
    const HttpAnswer accepted = httpGet(
        services.socialUrl(loginQuery("demo@quorvel.local", "demo1234")), { { "Host", host } });
    QCOMPARE(accepted.header("Location"), root);
    QCOMPARE(accepted.setCookies().size(), 3);
    for (const QByteArray &cookie : accepted.setCookies()) {
        QVERIFY2(cookie.contains("; domain=127.0.0.1;"), cookie.constData());
        QVERIFY(!cookie.contains("evil") && !cookie.contains(":1;"));
    }
    const HttpAnswer refused = httpGet(
        services.socialUrl(loginQuery("demo@quorvel.local", "wrong")), { { "Host", host } });
    QCOMPARE(refused.header("Location"), root + "login.php?m=1");
    const HttpAnswer search = httpGet(services.socialUrl("/search.php?id=7"), { { "Host", host } });
    QCOMPARE(search.header("Location"), root + "login.php?m=1");
    const HttpAnswer page = httpGet(services.socialUrl("/search.php?id=7"),
        { { "Host", host }, { "Cookie", cookieFieldFrom(accepted) } });
    QCOMPARE(readSearchPage(fromCp1251(page.body)).avatar, root + "images/7.png");
}

void TestSocialNetwork::wrongLoginsLockTheEmail()
{
    ServicesProcess locking({ "--login-lock-ms", "600000" });
    QVERIFY(locking.start());
    const auto accepted = [&locking](const QString &email, const QString &password) {
        const HttpAnswer answer = httpGet(locking.socialUrl(loginQuery(email, password)));
        return answer.status == 302 && !answer.header("Location").contains("login.php")
            && !answer.setCookies().isEmpty();
    };
    // A right login between wrong ones starts the count again.
    for (int i = 0; i < 4; ++i)
        QVERIFY(!accepted("demo@quorvel.local", "guess"));
    QVERIFY(accepted("demo@quorvel.local", "demo1234"));
    for (int i = 0; i < 4; ++i)
        QVERIFY(!accepted(i % 2 ? "DEMO@quorvel.local" : "demo@quorvel.local", "guess"));
    QVERIFY(accepted("demo@quorvel.local", "demo1234"));
    for (int i = 0; i < 5; ++i)
        QVERIFY(!accepted("demo@quorvel.local", "guess"));
    // The fifth wrong login in a row locks the e-mail: even the right password is refused,
    // answered exactly as a wrong one, while other e-mails log in as before.
    QVERIFY(!accepted("demo@quorvel.local", "demo1234"));
    QVERIFY(!accepted("Demo@Quorvel.Local", "demo1234"));
    QVERIFY(accepted("ivan@quorvel.local", u"тайный пароль"_s));
    const HttpAnswer locked
        = httpGet(locking.socialUrl(loginQuery("demo@quorvel.local", "demo1234")));
    const HttpAnswer wrong = httpGet(locking.socialUrl(loginQuery("nobody@quorvel.local", "x")));
    QCOMPARE(locked.status, wrong.status);
    QCOMPARE(locked.header("Location"), wrong.header("Location"));
    QCOMPARE(locked.body, wrong.body);
}

void TestSocialNetwork::lockEnds()
{
    ServicesProcess shortLock({ "--login-failures", "2", "--login-lock-ms", "300" });
    QVERIFY(shortLock.start());
    const auto status = [&shortLock](const QString &password) {
        const HttpAnswer answer
            = httpGet(shortLock.socialUrl(loginQuery("demo@quorvel.local", password)));
        return answer.header("Location").contains("login.php") ? "refused" : "accepted";
    };
    QCOMPARE(status("guess"), "refused");
    QCOMPARE(status("guess"), "refused");
    QCOMPARE(status("demo1234"), "refused");
    QTRY_COMPARE_WITH_TIMEOUT(status("demo1234"), "accepted", 10000);
}

void TestSocialNetwork::logHidesPasswords_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QByteArray>("logged");

    QTest::newRow("right login") << QByteArray(
        "/login.php?email=demo%40quorvel.local&pass=demo1234&mark=1")
                                 << QByteArray(
                                        "/login.php?email=demo%40quorvel.local&pass=***&mark=1");
    QTest::newRow("wrong login last")
        << QByteArray("/login.php?mark=2&email=a%40b.c&pass=Secret%20Guess")
        << QByteArray("/login.php?mark=2&email=a%40b.c&pass=***");
    QTest::newRow("escaped key") << QByteArray("/login.php?mark=3&email=x&pa%73s=Secret")
                                 << QByteArray("/login.php?mark=3&email=x&pa%73s=***");
    QTest::newRow("repeated, on another page")
        << QByteArray("/search.php?pass=Secret&mark=4&pass=Secret2")
        << QByteArray("/search.php?pass=***&mark=4&pass=***");
    QTest::newRow("other keys kept") << QByteArray("/login.php?mark=5&passport=1&pass")
                                     << QByteArray("/login.php?mark=5&passport=1&pass");
}

void TestSocialNetwork::logHidesPasswords()
{
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, logged);

    rawExchange(services.socialPort(),
        "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    QTRY_VERIFY(services.output().contains(" GET " + logged + ' '));
    QVERIFY(!services.output().contains("demo1234"));
    QVERIFY(!services.output().contains("Secret"));
}

void TestSocialNetwork::searchPage_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("status");

    QTest::newRow("cyrillic, online") << "1" << u"Анна Смирнова"_s << "1.png"
                                      << "online";
    QTest::newRow("latin, offline") << "7"
                                    << "John Carter"
                                    << "7.png"
                                    << "offline";
    QTest::newRow("html characters escaped") << "314"
                                             << "&lt;b&gt;&amp;&quot;Tom&quot;&lt;/b&gt;"
                                             << "314.png"
                                             << "online";
    QTest::newRow("apostrophe") << "8192"
                                << "Liam O'Brien"
                                << "8192.png"
                                << "offline";
    QTest::newRow("relative no-photo address") << "4096" << u"Сергей Иванов"_s << ""
                                               << "online";
    QTest::newRow("long") << "1234567890123"
                          << u"Василий Пупкин-Длинноименный и Компания «Весёлые Ребята»"_s
                          << "1234567890123.png"
                          << "online";
}

void TestSocialNetwork::searchPage()
{
    QFETCH(QString, id);
    QFETCH(QString, name);
    QFETCH(QString, picture);
    QFETCH(QString, status);

    const QByteArray cookies = logIn(services);
    QVERIFY(!cookies.isEmpty());
    const HttpAnswer answer
        = httpGet(services.socialUrl("/search.php?id=" + id), { { "Cookie", cookies } });
    QCOMPARE(answer.status, 200);
    QCOMPARE(answer.header("Content-Type"), "text/html; charset=windows-1251");
    QVERIFY(answer.body.contains(toCp1251(name)));

    const SearchResult result = readSearchPage(fromCp1251(answer.body));
    QVERIFY(result.found);
    QCOMPARE(result.name, name);
    QCOMPARE(result.avatar,
        picture.isEmpty() ? QString()
                          : "http://" + services.socialAuthority() + "/images/" + picture);
    QCOMPARE(result.status, status);
}

void TestSocialNetwork::searchWithoutValidSession_data()
{
    QTest::addColumn<bool>("expiringServer");
    QTest::addColumn<QByteArray>("cookies");

    QTest::newRow("no cookie") << false << QByteArray();
    QTest::newRow("empty cookie field") << false << QByteArray("");
    QTest::newRow("made-up session") << false << QByteArray("qsid=0123456789abcdef; qlang=0");
    QTest::newRow("expired session") << true << QByteArray("from login");
}

void TestSocialNetwork::searchWithoutValidSession()
{
    QFETCH(bool, expiringServer);
    QFETCH(QByteArray, cookies);

    ServicesProcess &server = expiringServer ? expiring : services;
    if (cookies == "from login") {
        cookies = logIn(server);
        QVERIFY(cookies.startsWith("qsid="));
    }
    HeaderList headers;
    if (!cookies.isNull())
        headers.append({ "Cookie", cookies });
    const HttpAnswer answer = httpGet(server.socialUrl("/search.php?id=7"), headers);
    QCOMPARE(answer.status, 302);
    QVERIFY(answer.header("Location").contains("login.php"));
    QVERIFY(!readSearchPage(fromCp1251(answer.body)).found);
}

void TestSocialNetwork::searchErrors_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("status");

    QTest::newRow("unknown user") << "id=999" << 404;
    QTest::newRow("not an id") << "id=7x" << 400;
    QTest::newRow("no id") << "uid=7" << 400;
}

void TestSocialNetwork::searchErrors()
{
    QFETCH(QString, query);
    QFETCH(int, status);

    const HttpAnswer answer
        = httpGet(services.socialUrl("/search.php?" + query), { { "Cookie", logIn(services) } });
    QCOMPARE(answer.status, status);
    QVERIFY(!readSearchPage(fromCp1251(answer.body)).found);
}

void TestSocialNetwork::pictures_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");

    QTest::newRow("avatar") << "/images/10001.png" << QSize(130, 174);
    QTest::newRow("no photo") << "/images/nophoto.png" << QSize(100, 134);
    QTest::newRow("unknown") << "/images/none.png" << QSize();
    QTest::newRow("escaped traversal") << "/images/..%2Fusers.txt" << QSize();
}

void TestSocialNetwork::pictures()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);

    const HttpAnswer answer = httpGet(services.socialUrl(path));
    QCOMPARE(answer.status, size.isValid() ? 200 : 404);
    const QImage picture = QImage::fromData(answer.body);
    QCOMPARE(picture.isNull(), !size.isValid());
    if (size.isValid())
        QCOMPARE(picture.size(), size);
}

void TestSocialNetwork::linkPages_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");

    QTest::newRow("photos") << "photos.php?id="
                            << "Photo albums";
    QTest::newRow("photos with") << "photos.php?act=user&id="
                                 << "Photos with the user";
    QTest::newRow("notes") << "notes.php?id="
                           << "Notes";
    QTest::newRow("questions") << "questions.php?mid="
                               << "Questions";
    QTest::newRow("friends") << "friend.php?id="
                             << "Friends";
    QTest::newRow("video") << "video.php?id="
                           << "Video";
    QTest::newRow("video with") << "video.php?act=tagview&id="
                                << "Video with the user";
    QTest::newRow("music") << "audio.php?id="
                           << "Music";
    QTest::newRow("applications") << "apps.php?mid="
                                  << "Applications";
    QTest::newRow("groups") << "groups.php?id="
                            << "Groups";
}

void TestSocialNetwork::linkPages()
{
    QFETCH(QString, path);
    QFETCH(QString, title);

    const HttpAnswer answer = httpGet(services.socialUrl('/' + path + "256"));
    QCOMPARE(answer.status, 200);
    const QString page = fromCp1251(answer.body);
    QVERIFY(page.contains("<h1>" + title + "</h1>"));
    QVERIFY(page.contains(u"<h2>Дмитрий Константинопольский-Северо-Западный</h2>"_s));
    QVERIFY(page.contains("<img alt=\"\" src=\"/images/256.png\">"));
}

void TestSocialNetwork::linkPageErrors_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");

    QTest::newRow("questions take mid") << "/questions.php?id=7" << 400;
    QTest::newRow("photos without id") << "/photos.php" << 400;
    QTest::newRow("unknown act") << "/photos.php?act=all&id=7" << 404;
    QTest::newRow("unknown user") << "/groups.php?id=999" << 404;
    QTest::newRow("unknown page") << "/wall.php?id=7" << 404;
}

void TestSocialNetwork::linkPageErrors()
{
    QFETCH(QString, path);
    QFETCH(int, status);

    QCOMPARE(httpGet(services.socialUrl(path)).status, status);
}

QTEST_MAIN(TestSocialNetwork)
#include "tst_socialnetwork.moc"
