// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/requestbuilder.h"

#include <QTest>

class TestRequestBuilder final : public QObject {
    Q_OBJECT

private slots:
    void percentEncode_data();
    void percentEncode();
    void ownLoginAvatarTarget_data();
    void ownLoginAvatarTarget();
    void wireForm_data();
    void wireForm();
};

void TestRequestBuilder::percentEncode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("encoded");

    QTest::newRow("blanks trimmed, inner blank") << "  pa ss  word "
                                                 << "pa%20ss%20word";
    QTest::newRow("inner white space run") << "a \t\n b"
                                           << "a%20b";
    QTest::newRow("at sign") << "user@mail.example"
                             << "user%40mail.example";
    QTest::newRow("unreserved kept") << "Az09-._~"
                                     << "Az09-._~";
    QTest::newRow("reserved and percent") << "&#%+=/?:"
                                          << "%26%23%25%2B%3D%2F%3F%3A";
    QTest::newRow("non-ASCII as UTF-8") << QStringLiteral("Жё€") << "%D0%96%D1%91%E2%82%AC";
    QTest::newRow("empty") << ""
                           << "";
}

void TestRequestBuilder::percentEncode()
{
    QFETCH(QString, text);
    QFETCH(QString, encoded);
    QCOMPARE(RequestBuilder::percentEncode(text), encoded);
}

void TestRequestBuilder::ownLoginAvatarTarget_data()
{
    QTest::addColumn<QString>("avatarUrl");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("hostField");

    QTest::newRow("plain") << "http://cs1.example/u1/a.jpg"
                           << "cs1.example" << 80 << "/u1/a.jpg"
                           << "cs1.example";
    QTest::newRow("port named") << "http://127.0.0.1:8381/a.jpg"
                                << "127.0.0.1" << 8381 << "/a.jpg"
                                << "127.0.0.1:8381";
    QTest::newRow("IPv6 with a port") << "http://[::1]:8381/a.jpg"
                                      << "::1" << 8381 << "/a.jpg"
                                      << "[::1]:8381";
    QTest::newRow("port 80 named") << "http://cs1.example:80/a.jpg"
                                   << "cs1.example" << 80 << "/a.jpg"
                                   << "cs1.example";
    QTest::newRow("query and fragment dropped") << "http://cs1.example/a.jpg?x=1#top"
                                                << "cs1.example" << 80 << "/a.jpg"
                                                << "cs1.example";
    QTest::newRow("path decoded") << "http://cs1.example/a%20b%D0%96.jpg"
                                  << "cs1.example" << 80 << QStringLiteral("/a bЖ.jpg")
                                  << "cs1.example";
    QTest::newRow("no path") << "http://cs1.example"
                             << "cs1.example" << 80 << ""
                             << "cs1.example";
}

void TestRequestBuilder::ownLoginAvatarTarget()
{
    QFETCH(QString, avatarUrl);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, target);
    QFETCH(QString, hostField);

    const ServiceHosts hosts { ServiceHost::parse("info.example"),
        ServiceHost::parse("maker.example"), ServiceHost::parse("social.example:8080") };
    const HttpRequest request = RequestBuilder::ownLoginAvatar(hosts, avatarUrl, { "a=1", "b=2" });
    QCOMPARE(request.host, host);
    QCOMPARE(request.port, port);
    QCOMPARE(request.target, target);
    QCOMPARE(request.fields.value(0), qMakePair(QStringLiteral("Host"), hostField));
    QCOMPARE(request.fields.value(2).second, QStringLiteral("social.example:8080/search.php"));
    QCOMPARE(request.fields.value(3).second, QStringLiteral("a=1; b=2"));
}

void TestRequestBuilder::wireForm_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QByteArray>("requestLine");

    QTest::newRow("as given") << "/vkinfo.php?id=1 2&#%"
                              << QByteArray("GET /vkinfo.php?id=1 2&#% HTTP/1.1");
    QTest::newRow("non-ASCII as UTF-8")
        << QStringLiteral("/a?id=Ж") << QByteArray("GET /a?id=\xd0\x96 HTTP/1.1");
    QTest::newRow("line breaks cannot end the line")
        << "/a.jpg\r\nX-Evil: 1\t" << QByteArray("GET /a.jpg%0D%0AX-Evil: 1%09 HTTP/1.1");
    QTest::newRow("empty target") << "" << QByteArray("GET / HTTP/1.1");
}

void TestRequestBuilder::wireForm()
{
    QFETCH(QString, target);
    QFETCH(QByteArray, requestLine);

    const HttpRequest request { "h", 80, target,
        { { "Host", "h:1" }, { "Cookie", QStringLiteral("a=é") } } };
    QCOMPARE(request.toWire(),
        requestLine + "\r\nHost: h:1\r\nCookie: a=\xe9\r\nConnection: close\r\n\r\n");
}

QTEST_GUILESS_MAIN(TestRequestBuilder)
#include "tst_requestbuilder.moc"
