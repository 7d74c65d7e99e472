// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/cookies.h"

#include <QTest>

class TestCookies final : public QObject {
    Q_OBJECT

private slots:
    void fromSetCookie_data();
    void fromSetCookie();
    void fieldJoinsInOrder();
    void redirectsToLogin_data();
    void redirectsToLogin();
};

void TestCookies::fromSetCookie_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("cookies");

    QTest::newRow("attributes dropped") << QStringList {
        "remixsid=abc123; expires=Mon, 01-Jan-2035 00:00:00 GMT; path=/; domain=.vk.com"
    } << QStringList { "remixsid=abc123" };
    QTest::newRow("attributes in any case")
        << QStringList { "a=1; Expires=x; PATH=/; Domain=.vk.com; DOMAIN=y" }
        << QStringList { "a=1" };
    QTest::newRow("several fields in order")
        << QStringList { "b=2; path=/", "a=1", "c=3" } << QStringList { "b=2", "a=1", "c=3" };
    QTest::newRow("trailing and doubled semicolons keep empty pieces")
        << QStringList { "a=1;;b=2;" } << QStringList { "a=1", "", "b=2", "" };
    QTest::newRow("other flags kept like cookies")
        << QStringList { "a=1; secure; HttpOnly" } << QStringList { "a=1", "secure", "HttpOnly" };
    QTest::newRow("names beginning with an attribute word are dropped")
        << QStringList { "pathname=1; domainx=2; expiresoon=3; keep=4" }
        << QStringList { "keep=4" };
    QTest::newRow("white space simplified, case kept")
        << QStringList { "  Remix  =  AbC ;\tpath=/" } << QStringList { "Remix = AbC" };
    QTest::newRow("none") << QStringList {} << QStringList {};
}

void TestCookies::fromSetCookie()
{
    QFETCH(QStringList, values);
    QFETCH(QStringList, cookies);
    QCOMPARE(Cookies::fromSetCookie(values), cookies);
}

void TestCookies::fieldJoinsInOrder()
{
    QCOMPARE(Cookies::field({ "b=2", "a=1", "" }), QStringLiteral("b=2; a=1; "));
    QCOMPARE(Cookies::field({}), QString());
}

void TestCookies::redirectsToLogin_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<bool>("toLogin");

    QTest::newRow("login page") << "http://vk.com/login.php?m=1" << true;
    QTest::newRow("relative") << "/login.php" << true;
    QTest::newRow("other letter case") << "/LOGIN.PHP" << false;
    QTest::newRow("elsewhere") << "/id1" << false;
    QTest::newRow("missing") << QString() << false;
}

void TestCookies::redirectsToLogin()
{
    QFETCH(QString, location);
    QFETCH(bool, toLogin);
    QCOMPARE(Cookies::redirectsToLogin(location), toLogin);
}

QTEST_GUILESS_MAIN(TestCookies)
#include "tst_cookies.moc"
