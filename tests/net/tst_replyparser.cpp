// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/replyparser.h"

#include <QElapsedTimer>
#include <QTest>

using namespace ReplyParser;

class TestReplyParser final : public QObject {
    Q_OBJECT

private slots:
    void replyText_data();
    void replyText();
    void infoServerReply_data();
    void infoServerReply();
    void searchPage_data();
    void searchPage();
    void characterReferences_data();
    void characterReferences();
    void hostileSearchPages_data();
    void hostileSearchPages();
    void multiStatus_data();
    void multiStatus();
};

void TestReplyParser::replyText_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("text");

    QTest::newRow("windows-1251") << QByteArray("\xc0\xe0 \xa8\xb8") << QStringLiteral("Аа Ёё");
    QTest::newRow("cut at the first zero byte")
        << QByteArray("VK: Success\nAnn\0Bob\0", 20) << QStringLiteral("VK: Success\nAnn");
    QTest::newRow("zero byte first") << QByteArray("\0abc", 4) << QString();
    QTest::newRow("empty") << QByteArray() << QString();
}

void TestReplyParser::replyText()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, text);
    QCOMPARE(ReplyParser::replyText(body), text);
}

void TestReplyParser::infoServerReply_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("recognised");
    QTest::addColumn<QVariant>("name");
    QTest::addColumn<bool>("online");
    QTest::addColumn<QString>("avatarUrl");

    const QVariant none;
    QTest::newRow("full") << "VK: Success\n  Ann   Lee \nonline\nhttp://img.example/a.jpg\nextra"
                          << true << QVariant("Ann Lee") << true << "http://img.example/a.jpg";
    QTest::newRow("rest of marker line ignored") << "VK: Success, v2\nAnn\noffline\n"
                                                 << true << QVariant("Ann") << false << "";
    QTest::newRow("marker in other case") << "vk: success\nAnn\nonline\n"
                                          << false << none << false << "";
    QTest::newRow("marker not at start") << " VK: Success\nAnn" << false << none << false << "";
    QTest::newRow("marker only") << "VK: Success" << true << none << false << "";
    QTest::newRow("CRLF: avatar keeps its CR")
        << "VK: Success\r\nAnn\r\nonline\r\nhttp://img.example/a.jpg\r\n"
        << true << QVariant("Ann") << true << "http://img.example/a.jpg\r";
    QTest::newRow("status in capitals with blanks") << "VK: Success\nAnn\n  ONLINE \t\n"
                                                    << true << QVariant("Ann") << true << "";
    QTest::newRow("status with a further word") << "VK: Success\nAnn\nonline now\n"
                                                << true << QVariant("Ann") << false << "";
    QTest::newRow("avatar not http") << "VK: Success\nAnn\nonline\nhttps://img.example/a.jpg"
                                     << true << QVariant("Ann") << true << "";
    QTest::newRow("avatar in other case") << "VK: Success\nAnn\nonline\nHTTP://img.example/a.jpg"
                                          << true << QVariant("Ann") << true << "";
    QTest::newRow("relative avatar")
        << "VK: Success\nAnn\nonline\n/a.jpg" << true << QVariant("Ann") << true << "";
    QTest::newRow("empty name line") << "VK: Success\n\n" << true << QVariant("") << false << "";
    const QString longName = QString(300, u'x');
    QTest::newRow("name cut to 256 characters") << "VK: Success\n" + longName + "\nonline" << true
                                                << QVariant(longName.left(256)) << true << "";
    // 255 characters, then a character outside the BMP: cut before the pair, not inside it.
    const QString astral = QString(255, u'a') + QStringLiteral("\U0001F600") + "b";
    QTest::newRow("cut before a surrogate pair")
        << "VK: Success\n" + astral << true << QVariant(astral.left(255)) << false << "";
    QTest::newRow("cut right after a blank") << "VK: Success\n" + QString(255, u'a') + " bbb"
                                             << true << QVariant(QString(255, u'a')) << false << "";
    QTest::newRow("megabytes of name")
        << "VK: Success\n" + QString(9 * 1024 * 1024, u'y') + "\nonline" << true
        << QVariant(QString(256, u'y')) << true << "";
}

void TestReplyParser::infoServerReply()
{
    QFETCH(QString, text);
    QFETCH(bool, recognised);
    QFETCH(QVariant, name);
    QFETCH(bool, online);
    QFETCH(QString, avatarUrl);

    const NameReply reply = parseInfoServerReply(text);
    QCOMPARE(reply.recognised, recognised);
    QCOMPARE(reply.name.has_value(), name.isValid());
    if (name.isValid())
        QCOMPARE(*reply.name, name.toString());
    QCOMPARE(reply.online, online);
    QCOMPARE(reply.avatarUrl, avatarUrl);
}

void TestReplyParser::searchPage_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("recognised");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("online");
    QTest::addColumn<QString>("avatarUrl");

    const QString page = QStringLiteral("<html><div class=\"image\"><a href='/id1'><img class='p' "
                                        "src='http://cs1.example/u1/a.jpg'></a></div>\n"
                                        "<div class=\"info\"><dl><dt>Name:</dt>\n<dd><div "
                                        "class='n'><a href='/id1'>  Ann\n  Lee </a></div></dd>\n"
                                        "<dt>x</dt><dd>second</dd></dl>\n"
                                        "<span class='bbb'>Online</span></div></html>");
    QTest::newRow("wrapped name, avatar, online")
        << page << true << "Ann Lee" << true << "http://cs1.example/u1/a.jpg";
    QTest::newRow("name without wrapping")
        << "<DIV CLASS=\"INFO\"><DD> Bob   Smith </DD>" << true << "Bob Smith" << false << "";
    QTest::newRow("name in a link only")
        << "class=\"info\" <dd><a href='x'>Bob</a></dd>" << true << "Bob" << false << "";
    QTest::newRow("no info block")
        << "<div class=\"image\"><img src='http://x/a.jpg'></div>" << false << "" << false << "";
    QTest::newRow("offline") << "class=\"info\"><dd>Bob</dd><span class='bbb'>Offline</span>"
                             << true << "Bob" << false << "";
    QTest::newRow("status with blanks and capitals")
        << "class=\"info\"><dd>Bob</dd><span class='bbb'> \n ONLINE  </span>" << true << "Bob"
        << true << "";
    QTest::newRow("avatar not http")
        << "class=\"image\"<img src='/a.jpg'> class=\"info\"><dd>Bob</dd>" << true << "Bob" << false
        << "";
    QTest::newRow("info block needs something before dd")
        << "class=\"info\"<dd>Bob</dd>" << false << "" << false << "";
    QTest::newRow("status wrapped in a tag is no status word")
        << "class=\"info\">x<dd>Bob</dd><span class='bbb'><b>Online</b></span>" << true << "Bob"
        << false << "";
    QTest::newRow("cyrillic name") << QStringLiteral("class=\"info\"><dd>Аня Ёлкина</dd>") << true
                                   << QStringLiteral("Аня Ёлкина") << false << "";
    QTest::newRow("escaped name")
        << "class=\"info\">x<dd><a href='/id3'>&lt;b&gt;&amp;&quot;Tom&quot;&#33;&#x41;</a></dd>"
        << true << "<b>&\"Tom\"!A" << false << "";
    QTest::newRow("name cut to 256 characters, references decoded")
        << "class=\"info\">x<dd>" + QString("&amp;").repeated(300) + "</dd>" << true
        << QString(256, u'&') << false << "";
    QTest::newRow("megabytes of name")
        << "class=\"info\">x<dd>" + QString(9 * 1024 * 1024, u'z') + "</dd>" << true
        << QString(256, u'z') << false << "";
}

void TestReplyParser::searchPage()
{
    QFETCH(QString, page);
    QFETCH(bool, recognised);
    QFETCH(QString, name);
    QFETCH(bool, online);
    QFETCH(QString, avatarUrl);

    const NameReply reply = parseSearchPage(page);
    QCOMPARE(reply.recognised, recognised);
    if (recognised)
        QCOMPARE(reply.name.value_or(QString()), name);
    QCOMPARE(reply.online, online);
    QCOMPARE(reply.avatarUrl, avatarUrl);
}

void TestReplyParser::hostileSearchPages_data()
{
    QTest::addColumn<QString>("page");

    const int size = 2 * 1024 * 1024;
    QString nested;
    while (nested.size() < size)
        nested += QStringLiteral("<div class=\"info\"><dd><div><a class='bbb'>");
    QTest::newRow("nested tags, never closed") << nested;
    QTest::newRow("info blocks without a closing dd")
        << QStringLiteral("class=\"info\"><dd>").repeated(size / 16);
    QTest::newRow("one block, endless name") << QStringLiteral("class=\"info\"><dd>")
            + QStringLiteral("<div<a>").repeated(size / 7) + QStringLiteral("</dd>");
    QString noise(size, Qt::Uninitialized);
    quint32 state = 12345;
    for (QChar &c : noise) {
        state = state * 1103515245 + 12345;
        c = QChar(ushort(state >> 16));
    }
    QTest::newRow("binary noise with a zero")
        << noise + QChar(0) + QStringLiteral("class=\"info\"><dd>x</dd>");
}

// No result is expected of such pages; they must come back, soon and without a crash.
void TestReplyParser::hostileSearchPages()
{
    QFETCH(QString, page);
    const NameReply reply = parseSearchPage(page);
    if (reply.recognised)
        QVERIFY(reply.name.has_value());
}

void TestReplyParser::multiStatus_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("statusList");

    QTest::newRow("lines unchanged") << "VK: Success\n1=online\n 22=Offline=x \n3=ONLINE"
                                     << QStringList { "1=online", " 22=Offline=x ", "3=ONLINE" };
    QTest::newRow("trailing line feed") << "VK: Success\n1=online\n"
                                        << QStringList { "1=online", "" };
    QTest::newRow("marker only") << "VK: Success" << QStringList {};
    QTest::newRow("no marker") << "Error\n1=online" << QStringList {};
    QTest::newRow("marker in other case") << "VK: SUCCESS\n1=online" << QStringList {};
}

void TestReplyParser::multiStatus()
{
    QFETCH(QString, text);
    QFETCH(QStringList, statusList);
    QCOMPARE(parseMultiStatusReply(text), statusList);
}

void TestReplyParser::characterReferences_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("text");
    QTest::newRow("named") << "a &amp; b &lt;c&gt; &quot;d&quot; &apos;e&apos;"
                           << "a & b <c> \"d\" 'e'";
    QTest::newRow("decimal and hex") << "&#1040;&#x416;&#X44F;" << QStringLiteral("АЖя");
    QTest::newRow("beyond the basic plane") << "&#128512;" << QString::fromUcs4(U"\U0001F600", 1);
    QTest::newRow("unknown name kept") << "&bogus; &amp"
                                       << "&bogus; &amp";
    QTest::newRow("zero and surrogates kept") << "&#0;&#xD800;&#1114112;"
                                              << "&#0;&#xD800;&#1114112;";
    QTest::newRow("decoded once only") << "&amp;lt;"
                                       << "&lt;";
    QTest::newRow("plain text") << "Анна Смирнова" << QStringLiteral("Анна Смирнова");
}

void TestReplyParser::characterReferences()
{
    QFETCH(QString, html);
    QFETCH(QString, text);
    QCOMPARE(ReplyParser::decodeCharacterReferences(html), text);
}

QTEST_GUILESS_MAIN(TestReplyParser)
#include "tst_replyparser.moc"
