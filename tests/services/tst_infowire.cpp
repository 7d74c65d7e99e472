// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

// What the services write, the client's reader gets back whole.

#include "net/replyparser.h"
#include "services/sites/inforeplies.h"

#include <QTest>

class TestInfoWire final : public QObject {
    Q_OBJECT

private slots:
    void nameReply_data();
    void nameReply();
    void multiStatus();
    void resolvedName();
    void errorsAreNoAnswer();
};

void TestInfoWire::nameReply_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("online");
    QTest::addColumn<QString>("avatar");
    QTest::addColumn<QString>("readBack");

    const QString avatar = QStringLiteral("http://127.0.0.1:8381/images/314.png");
    QTest::newRow("latin, online") << "Pi Thon" << true << avatar << "Pi Thon";
    QTest::newRow("cyrillic, offline, no avatar")
        << QStringLiteral("Анна Смирнова") << false << QString() << QStringLiteral("Анна Смирнова");
    // Windows-1251 holds no "í" or "ü": the base letters arrive.
    QTest::newRow("accented latin") << QStringLiteral("Sofía Müller") << true << avatar
                                    << "Sofia Muller";
    // A line break in a name would shift the status into the name's place.
    QTest::newRow("line break in the name") << "Tom\nAnn" << true << avatar << "Tom Ann";
    QTest::newRow("signs") << QStringLiteral("Жанна d'Arc & Co №1") << false << avatar
                           << QStringLiteral("Жанна d'Arc & Co №1");
}

void TestInfoWire::nameReply()
{
    QFETCH(QString, name);
    QFETCH(bool, online);
    QFETCH(QString, avatar);
    QFETCH(QString, readBack);

    const QByteArray body = InfoReplies::userInfo(name, online, avatar);
    const NameReply reply = ReplyParser::parseInfoServerReply(ReplyParser::replyText(body));
    QVERIFY(reply.recognised);
    QCOMPARE(reply.name, std::optional<QString>(readBack));
    QCOMPARE(reply.online, online);
    QCOMPARE(reply.avatarUrl, avatar);
}

void TestInfoWire::multiStatus()
{
    const QList<std::pair<QString, QString>> states { { "1", InfoReplies::statusWord(true) },
        { "007", InfoReplies::statusWord(false) }, { "99999", QStringLiteral("unknown") } };
    const QStringList lines = ReplyParser::parseMultiStatusReply(
        ReplyParser::replyText(InfoReplies::multiStatus(states)));
    QCOMPARE(lines, QStringList({ "1=online", "007=offline", "99999=unknown" }));
    QCOMPARE(ReplyParser::parseMultiStatusReply(
                 ReplyParser::replyText(InfoReplies::multiStatus({}))),
        QStringList());
}

void TestInfoWire::resolvedName()
{
    const std::optional<QString> id = ReplyParser::parseResolveReply(
        ReplyParser::replyText(InfoReplies::resolvedName(QStringLiteral("1234567890"))));
    QCOMPARE(id, std::optional<QString>(QStringLiteral("1234567890")));
}

void TestInfoWire::errorsAreNoAnswer()
{
    const QString noUser = ReplyParser::replyText(InfoReplies::noSuchUser(QStringLiteral("42")));
    QVERIFY(!ReplyParser::parseInfoServerReply(noUser).recognised);
    const QString noName
        = ReplyParser::replyText(InfoReplies::noSuchName(QStringLiteral("anna.smirnova")));
    QCOMPARE(ReplyParser::parseResolveReply(noName), std::nullopt);
}

QTEST_GUILESS_MAIN(TestInfoWire)
#include "tst_infowire.moc"
