// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "mainwindow/idextract.h"
#include "mainwindow/links.h"
#include "mainwindow/profilelink.h"
#include "net/servicehost.h"

#include <QTest>

namespace {
const QString socialHost = QStringLiteral("127.0.0.1:8381");
}

class TestIdExtract : public QObject {
    Q_OBJECT

private slots:
    void extract_data();
    void extract();
    void profileLinks_data();
    void profileLinks();
    void clipboard_data();
    void clipboard();
    void clipboardChoice_data();
    void clipboardChoice();
    void linkAddresses_data();
    void linkAddresses();
    void serviceHost_data();
    void serviceHost();
};

void TestIdExtract::extract_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("id");

    QTest::newRow("profile link") << "http://vk.com/profile.php?id=123"
                                  << "123";
    QTest::newRow("id and digits") << "/id777"
                                   << "777";
    QTest::newRow("leading digits") << "42abc"
                                    << "42";
    QTest::newRow("leading blank") << " 42abc"
                                   << "";
    QTest::newRow("capital key") << "ID=5"
                                 << "";
    QTest::newRow("uid before id") << "uid=5&id=7"
                                   << "5";
    QTest::newRow("mid key") << "questions.php?mid=9"
                             << "9";
    QTest::newRow("favourite entry") << "123 (Ann)"
                                     << "123";
    QTest::newRow("name holding id digits") << "123 (Sid7)"
                                            << "7";
    QTest::newRow("leading zeros kept") << "007"
                                        << "007";
    QTest::newRow("digits stop at a letter") << "id=12a4"
                                             << "12";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("letters only") << "no user here"
                                  << "";
    QTest::newRow("key without digits") << "id=&x"
                                        << "";
    QTest::newRow("non-ASCII digits") << QString::fromUtf8("id=\u0663\u0664") << "";
    QTest::newRow("full-width digits") << QString::fromUtf8("\uff11\uff12") << "";
    const QString many(5000, QLatin1Char('9'));
    QTest::newRow("thousands of digits") << QString("id=" + many) << many;
    QTest::newRow("digits across a line break") << "x\nid=1\n2"
                                                << "1";
}

void TestIdExtract::extract()
{
    QFETCH(QString, text);
    QFETCH(QString, id);
    QCOMPARE(extractId(text), id);
}

void TestIdExtract::profileLinks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");

    auto row = [](const char *title, const QString &text, const char *id, const char *name) {
        QTest::newRow(title) << text << QString(id) << QString(name);
    };
    row("https", "https://vk.com/durov", "", "durov");
    row("http", "http://vk.com/durov", "", "durov");
    row("no scheme", "vk.com/durov", "", "durov");
    row("capital scheme and host", "HTTPS://VK.COM/Durov", "", "Durov");
    row("mobile host, dotted name", "https://m.vk.com/anna.smirnova", "", "anna.smirnova");
    row("www, trailing slash", "www.vk.com/durov/", "", "durov");
    row("vk.ru with a query", "https://vk.ru/durov?from=search", "", "durov");
    row("m.vk.ru with a fragment", "m.vk.ru/durov#wall", "", "durov");
    row("www.vk.ru, slash, query, fragment", "www.vk.ru/durov/?a=1#b", "", "durov");
    row("blanks around", "  https://vk.com/durov \n", "", "durov");
    row("configured social host", "http://127.0.0.1:8381/john_carter", "", "john_carter");
    row("two characters", "vk.com/ab", "", "ab");
    row("32 characters", "vk.com/" + QString(32, 'n'), "", qPrintable(QString(32, 'n')));
    row("id and digits", "https://vk.com/id1", "1", "");
    row("id keeps leading zeros", "vk.com/id0042?z=photo", "0042", "");
    row("digits after a name are no ID", "https://vk.com/david123", "", "david123");
    row("id, digits, letters", "vk.com/id123abc", "", "id123abc");
    row("only digits", "vk.com/123", "", "123");
    row("query key ignored for a name", "vk.com/durov?id=5", "", "durov");
    row("reserved word", "https://vk.com/feed", "", "");
    row("reserved word, any case", "vk.com/Friends?id=77", "77", "");
    row("reserved with a query", "https://vk.com/im?sel=5", "", "");
    row("php page", "https://vk.com/profile.php?id=123", "123", "");
    row("away page", "https://vk.com/away.php?to=http%3A%2F%2Fx", "", "");
    row("any php page", "vk.com/whatever.PHP?uid=8", "8", "");
    row("one character", "vk.com/d", "", "");
    row("33 characters", "vk.com/" + QString(33, 'n'), "", "");
    row("Cyrillic", QString::fromUtf8("https://vk.com/\u0434\u0443\u0440\u043e\u0432"), "", "");
    row("percent-encoded", "https://vk.com/%D0%B4%D1%83%D1%80%D0%BE%D0%B2", "", "");
    row("two segments", "vk.com/durov/photos", "", "");
    row("id link with two segments keeps the old rules", "vk.com/id5/photos", "5", "");
    row("host inside a longer host", "vk.com.evil.example/durov", "", "");
    row("host in the path", "evil.example/vk.com/durov", "", "");
    row("userinfo before another host", "https://vk.com@evil.example/durov", "", "");
    row("userinfo before the host", "https://evil@vk.com/durov", "", "");
    row("another host", "https://evil.example/durov", "", "");
    row("another port", "vk.com:8080/durov", "", "");
    row("social host on another port", "http://127.0.0.1:9999/durov", "", "");
    row("other scheme", "ftp://vk.com/durov", "", "");
    row("no host", "//vk.com/durov", "", "");
    row("host only", "https://vk.com/", "", "");
    row("1000 characters", "https://vk.com/" + QString(985, 'a'), "", "");
    row("carriage return", "vk.com/du\rrov", "", "");
    row("line feed", "vk.com/du\nrov", "", "");
    row("zero inside", QString("vk.com/du") + QChar(0) + "rov", "", "");
    row("zero at the end", QString("vk.com/durov") + QChar(0), "", "");
    row("blank in the query", "vk.com/durov?a b", "", "");
    row("text around the link", "see vk.com/durov", "", "");
}

void TestIdExtract::profileLinks()
{
    QFETCH(QString, text);
    QFETCH(QString, id);
    QFETCH(QString, name);
    const IdReading reading = readIdText(text, socialHost);
    QCOMPARE(reading.id, id);
    QCOMPARE(reading.screenName, name);
}

void TestIdExtract::clipboard_data()
{
    QTest::addColumn<QString>("clip");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");

    const QString padded1000 = QString("id=55") + QString(995, QLatin1Char(' '));
    QTest::newRow("new ID") << "vk.com/id12"
                            << ""
                            << ""
                            << "12"
                            << "";
    QTest::newRow("only the digits") << "see profile.php?id=31 now"
                                     << "5"
                                     << "5"
                                     << "31"
                                     << "";
    QTest::newRow("the field's own text") << "id=44"
                                          << "id=44"
                                          << ""
                                          << ""
                                          << "";
    QTest::newRow("same ID again") << "id=44"
                                   << "44"
                                   << "44"
                                   << ""
                                   << "";
    QTest::newRow("1000 characters") << padded1000 << ""
                                     << ""
                                     << "55"
                                     << "";
    QTest::newRow("1001 characters") << QString(padded1000 + ' ') << ""
                                     << ""
                                     << ""
                                     << "";
    QTest::newRow("mp3 address") << "audio.php?id=9&f=song.mp3"
                                 << ""
                                 << ""
                                 << ""
                                 << "";
    QTest::newRow("MP3 address") << "audio.php?id=9&f=SONG.MP3"
                                 << ""
                                 << ""
                                 << ""
                                 << "";
    QTest::newRow("Mp3 address") << "id=9.Mp3"
                                 << ""
                                 << ""
                                 << ""
                                 << "";
    QTest::newRow("mp3 inside") << "id=9.mp3.html"
                                << ""
                                << ""
                                << "9"
                                << "";
    QTest::newRow("no text") << ""
                             << "12"
                             << "12"
                             << ""
                             << "";
    QTest::newRow("no ID") << "hello"
                           << ""
                           << ""
                           << ""
                           << "";
}

void TestIdExtract::clipboard()
{
    QFETCH(QString, clip);
    QFETCH(QString, field);
    QFETCH(QString, current);
    QFETCH(QString, id);
    QFETCH(QString, name);
    const IdReading reading = idFromClipboard(clip, field, current, socialHost);
    QCOMPARE(reading.id, id);
    QCOMPARE(reading.screenName, name);
}

void TestIdExtract::clipboardChoice_data()
{
    // Each event is "c:TEXT", the compositor's new contents (empty while being read), or
    // "q:TEXT", Qt's.
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QString>("text");

    const QString link = QStringLiteral("http://127.0.0.1:8381/id101");
    QTest::newRow("compositor's copy") << QStringList { "c:" + link } << link;
    QTest::newRow("own copy not on the compositor")
        << QStringList { "c:" + link, "q:1024" } << "1024";
    QTest::newRow("compositor's copy handed to X11 again")
        << QStringList { "c:" + link, "q:1024", "q:" + link } << "1024";
    QTest::newRow("own copy reaches the compositor")
        << QStringList { "c:" + link, "q:1024", "c:1024", "q:1024" } << "1024";
    QTest::newRow("a new copy after our own")
        << QStringList { "c:" + link, "q:1024", "c:id7" } << "id7";
    QTest::newRow("the same link copied again")
        << QStringList { "c:" + link, "q:1024", "c:", "c:" + link } << link;
    QTest::newRow("X11 copy")
        << QStringList { "c:" + link, "q:1024", "q:id7" } << "id7";
    QTest::newRow("X11 copy while the compositor reads")
        << QStringList { "c:" + link, "c:", "q:id7" } << "id7";
    QTest::newRow("emptied X11 clipboard")
        << QStringList { "c:", "q:" } << "";
}

void TestIdExtract::clipboardChoice()
{
    QFETCH(QStringList, events);
    QFETCH(QString, text);
    ClipboardChoice choice;
    QString compositorText;
    for (const QString &event : events) {
        if (event.startsWith("c:")) {
            compositorText = event.mid(2);
            choice.compositorChanged();
        } else {
            choice.platformChanged(event.mid(2), compositorText);
        }
    }
    QCOMPARE(choice.text(compositorText), text);
}

void TestIdExtract::linkAddresses_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("secondSet");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("icon");

    QTest::newRow("photos") << 0 << false << "photos.php?id="
                            << ":/images/btn_photo.png";
    QTest::newRow("photo with") << 1 << false << "photos.php?act=user&id="
                                << ":/images/btn_photowith.png";
    QTest::newRow("notes") << 2 << false << "notes.php?id="
                           << ":/images/btn_notes.png";
    QTest::newRow("questions") << 3 << false << "questions.php?mid="
                               << ":/images/btn_questions.png";
    QTest::newRow("friends") << 4 << false << "friend.php?id="
                             << ":/images/btn_friends.png";
    QTest::newRow("video") << 0 << true << "video.php?id="
                           << ":/images/btn_video.png";
    QTest::newRow("video with") << 1 << true << "video.php?act=tagview&id="
                                << ":/images/btn_videowith.png";
    QTest::newRow("music") << 2 << true << "audio.php?id="
                           << ":/images/btn_music.png";
    QTest::newRow("applications") << 3 << true << "apps.php?mid="
                                  << ":/images/btn_apps.png";
    QTest::newRow("groups") << 4 << true << "groups.php?id="
                            << ":/images/btn_groups.png";
}

void TestIdExtract::linkAddresses()
{
    QFETCH(int, button);
    QFETCH(bool, secondSet);
    QFETCH(QString, page);
    QFETCH(QString, icon);
    QCOMPARE(linkAddress(ServiceHost::parse("vk.com"), LinkButton(button), secondSet, "0123"),
        "http://vk.com/" + page + "0123");
    QCOMPARE(linkAddress(ServiceHost::parse("127.0.0.1:8381"), LinkButton(button), secondSet, "5"),
        "http://127.0.0.1:8381/" + page + "5");
    QCOMPARE(QString::fromLatin1(linkRow(LinkButton(button), secondSet).icon), icon);
}

void TestIdExtract::serviceHost_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("loopback");

    QTest::newRow("host") << "vk.com"
                          << "vk.com" << 80 << false;
    QTest::newRow("host and port") << "127.0.0.1:8380"
                                   << "127.0.0.1" << 8380 << true;
    QTest::newRow("explicit 80") << "example.org:80"
                                 << "example.org" << 80 << false;
    QTest::newRow("port zero is no port") << "h:0"
                                          << "h:0" << 80 << false;
    QTest::newRow("port too large") << "h:70000"
                                    << "h:70000" << 80 << false;
    QTest::newRow("localhost") << "LocalHost:8381"
                               << "LocalHost" << 8381 << true;
    QTest::newRow("anywhere in 127/8") << "127.45.0.9"
                                       << "127.45.0.9" << 80 << true;
    QTest::newRow("private address") << "10.0.0.1:8381"
                                     << "10.0.0.1" << 8381 << false;
    QTest::newRow("any address") << "0.0.0.0:8381"
                                 << "0.0.0.0" << 8381 << false;
    QTest::newRow("a name that starts like loopback") << "127.0.0.1.example"
                                                      << "127.0.0.1.example" << 80 << false;
}

void TestIdExtract::serviceHost()
{
    QFETCH(QString, text);
    QFETCH(QString, name);
    QFETCH(int, port);
    QFETCH(bool, loopback);
    const ServiceHost host = ServiceHost::parse(text);
    QCOMPARE(host.authority, text);
    QCOMPARE(host.name, name);
    QCOMPARE(int(host.port), port);
    QCOMPARE(host.isLoopback(), loopback);
}

QTEST_GUILESS_MAIN(TestIdExtract)
#include "tst_idextract.moc"
