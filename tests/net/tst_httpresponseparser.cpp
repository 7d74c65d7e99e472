// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/httpresponseparser.h"

#include <QTest>

using State = HttpResponseParser::State;

class TestHttpResponseParser final : public QObject {
    Q_OBJECT

private slots:
    void header_data();
    void header();
    void body_data();
    void body();
    void cutShortHeader_data();
    void cutShortHeader();
    void bytesInAnyPieces();
    void tricklingServer();
};

void TestHttpResponseParser::header_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("status");

    QTest::newRow("usual") << QByteArray("HTTP/1.1 302 Found\r\nLocation: /x") << true << 302;
    QTest::newRow("no reason") << QByteArray("HTTP/1.0 200") << true << 200;
    QTest::newRow("bare line feeds") << QByteArray("HTTP/1.1 200 OK\nA: b") << true << 200;
    QTest::newRow("garbage status line") << QByteArray("garbage here\r\nA: b") << false << 0;
    QTest::newRow("status not a number") << QByteArray("HTTP/1.1 abc OK") << false << 0;
    QTest::newRow("four-digit status") << QByteArray("HTTP/1.1 2000 OK") << false << 0;
    QTest::newRow("field without colon") << QByteArray("HTTP/1.1 200 OK\r\nnocolon") << false << 0;
    QTest::newRow("field without name") << QByteArray("HTTP/1.1 200 OK\r\n: x") << false << 0;
}

void TestHttpResponseParser::header()
{
    QFETCH(QByteArray, block);
    QFETCH(bool, valid);
    QFETCH(int, status);

    const HttpResponseHeader header = HttpResponseHeader::parse(block);
    QCOMPARE(header.valid, valid);
    QCOMPARE(header.statusCode, status);
}

void TestHttpResponseParser::body_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<State>("state");
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("by length, rest ignored")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabcdef") << false << State::Done
        << QByteArray("abc");
    QTest::newRow("by length, cut short")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nabc") << true << State::Failed
        << QByteArray();
    QTest::newRow("until close") << QByteArray("HTTP/1.1 200 OK\r\n\r\nab\0c", 23) << true
                                 << State::Done << QByteArray("ab\0c", 4);
    QTest::newRow("until close, still open")
        << QByteArray("HTTP/1.1 200 OK\r\n\r\nab") << false << State::Body << QByteArray();
    QTest::newRow("chunked") << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: Chunked\r\n\r\n"
                                           "3;x=y\r\nabc\r\nA\r\n0123456789\r\n0\r\nT: 1\r\n\r\n")
                             << false << State::Done << QByteArray("abc0123456789");
    QTest::newRow("chunk size not hex")
        << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n") << false
        << State::Failed << QByteArray();
    QTest::newRow("chunked, cut short")
        << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nab") << true
        << State::Failed << QByteArray();
    QTest::newRow("interim reply skipped")
        << QByteArray("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok")
        << false << State::Done << QByteArray("ok");
    QTest::newRow("no content") << QByteArray("HTTP/1.1 204 No Content\r\n\r\n") << false
                                << State::Done << QByteArray();
    QTest::newRow("garbage judged at once")
        << QByteArray("<html>") << false << State::Failed << QByteArray();
    QTest::newRow("header cut short")
        << QByteArray("HTTP/1.1 200 OK\r\nA: b") << true << State::Failed << QByteArray();
    QTest::newRow("status line cut short")
        << QByteArray("HTTP/1.1 20") << true << State::Failed << QByteArray();
    QTest::newRow("nothing at all") << QByteArray() << true << State::Failed << QByteArray();
    QTest::newRow("endless header")
        << QByteArray("HTTP/1.1 200 OK\r\nA: ") + QByteArray(HttpResponseParser::maxHeaderSize, 'x')
        << false << State::Failed << QByteArray();
}

void TestHttpResponseParser::body()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, closed);
    QFETCH(State, state);
    QFETCH(QByteArray, body);

    HttpResponseParser parser;
    parser.feed(reply);
    if (closed)
        parser.endOfInput();
    QCOMPARE(parser.state(), state);
    if (state == State::Done)
        QCOMPARE(parser.takeBody(), body);
}

void TestHttpResponseParser::cutShortHeader_data()
{
    QTest::addColumn<QByteArray>("received");
    QTest::addColumn<bool>("reportedNotValid");

    QTest::newRow("nothing") << QByteArray() << false;
    QTest::newRow("start of a status line") << QByteArray("HTT") << false;
    QTest::newRow("status line without its end") << QByteArray("HTTP/1.1 200 O") << false;
    QTest::newRow("good lines, no blank line")
        << QByteArray("HTTP/1.1 200 OK\r\nA: b\r\nC") << false;
    QTest::newRow("short garbage") << QByteArray("<ht") << true;
    QTest::newRow("bad status line") << QByteArray("HTTP/1.1 xyz\r\n") << true;
    QTest::newRow("bad field line") << QByteArray("HTTP/1.1 200 OK\r\nno colon\r\n") << true;
}

// A connection that ends inside the header is a transfer error unless what came was wrong.
void TestHttpResponseParser::cutShortHeader()
{
    QFETCH(QByteArray, received);
    QFETCH(bool, reportedNotValid);

    HttpResponseParser parser;
    parser.feed(received);
    parser.endOfInput();
    QCOMPARE(parser.state(), State::Failed);
    QCOMPARE(parser.takeHeaderReady(), reportedNotValid);
    QVERIFY(!parser.header().valid);
}

// A socket hands over bytes in arbitrary pieces; the result must not depend on them.
void TestHttpResponseParser::bytesInAnyPieces()
{
    const QByteArray reply("HTTP/1.1 200 OK\r\nSet-Cookie: a=1\r\nTransfer-Encoding: chunked\r\n"
                           "Set-Cookie: b=2\r\n\r\n4\r\nWiki\r\n5\r\npedia\r\n0\r\n\r\n");
    for (int piece = 1; piece <= 7; ++piece) {
        HttpResponseParser parser;
        int headers = 0;
        for (qsizetype at = 0; at < reply.size(); at += piece) {
            parser.feed(
                QByteArrayView(reply).sliced(at, qMin<qsizetype>(piece, reply.size() - at)));
            headers += parser.takeHeaderReady();
        }
        QCOMPARE(headers, 1);
        QCOMPARE(parser.header().allValues(u"SET-COOKIE"), QStringList({ "a=1", "b=2" }));
        QCOMPARE(parser.state(), State::Done);
        QCOMPARE(parser.takeBody(), QByteArray("Wikipedia"));
    }
}

// A hostile server may send a long header, or a long chunk line, one byte at a time: each
// byte must cost little, or the window freezes. (Searching from the start every time took
// minutes here for a 300 KB header.)
void TestHttpResponseParser::tricklingServer()
{
    QByteArray header("HTTP/1.1 200 OK\r\nX-Long: ");
    header += QByteArray(300 * 1024, 'a') + "\r\nContent-Length: 2\r\n\r\nok";
    HttpResponseParser parser;
    for (char byte : std::as_const(header))
        parser.feed(QByteArrayView(&byte, 1));
    QCOMPARE(parser.state(), State::Done);
    QCOMPARE(parser.header().statusCode, 200);

    HttpResponseParser chunked;
    chunked.feed("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
    const QByteArray longLine(100 * 1024, '0');
    for (char byte : longLine)
        chunked.feed(QByteArrayView(&byte, 1));
    QCOMPARE(chunked.state(), State::Failed);
}

QTEST_GUILESS_MAIN(TestHttpResponseParser)
#include "tst_httpresponseparser.moc"
