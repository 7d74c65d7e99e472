// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "httpprobe.h"
#include "testsupport/servicesprocess.h"

#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray get(const QByteArray &target, const QByteArray &extraHeaders = {})
{
    const QByteArray host = extraHeaders.startsWith("Host:") ? "" : "Host: 127.0.0.1\r\n";
    return "GET " + target + " HTTP/1.1\r\n" + host + extraHeaders + "\r\n";
}

int statusOf(const QByteArray &response)
{
    if (!response.startsWith("HTTP/1.1 "))
        return 0;
    return response.mid(9, 3).toInt();
}

} // namespace

// Requests no client of ours sends, and starts that must fail cleanly.
class TestServicesHostile : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void hostileRequest_data();
    void hostileRequest();
    void refusesToStart_data();
    void refusesToStart();
    void refusesABusyPort();

private:
    ServicesProcess services;
};

void TestServicesHostile::initTestCase()
{
    QVERIFY(services.start());
}

void TestServicesHostile::hostileRequest_data()
{
    QTest::addColumn<bool>("social");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("status");

    QByteArray binary;
    for (int i = 0; i < 1024; ++i)
        binary.append(char(i));
    QTest::newRow("garbage line") << false << QByteArray("GARBAGE\r\n\r\n") << 400;
    QTest::newRow("binary") << true << binary + "\r\n\r\n" << 400;
    QTest::newRow("no version") << false << QByteArray("GET /\r\n\r\n") << 400;
    QTest::newRow("unknown method")
        << false << QByteArray("BREW /vkinfo.php?id=7 HTTP/1.1\r\n\r\n") << 400;
    QTest::newRow("post") << true
                          << QByteArray("POST /login.php HTTP/1.1\r\nContent-Length: 2\r\n\r\nab")
                          << 404;
    QTest::newRow("unknown path") << false << get("/admin.php") << 404;
    QTest::newRow("huge query") << false << get("/vkinfo.php?id=" + QByteArray(20000, '1')) << 414;
    QTest::newRow("huge header") << true << get("/", "X-Big: " + QByteArray(20000, 'a') + "\r\n")
                                 << 400;
    QTest::newRow("huge body")
        << false
        << QByteArray("POST /vkmulti.php HTTP/1.1\r\nContent-Length: 100000\r\n\r\n")
            + QByteArray(100000, 'x')
        << 413;
    QTest::newRow("broken escape") << false << get("/vkinfo.php?id=%zz") << 400;
    QTest::newRow("escaped zero byte") << true << get("/photos.php?id=7%00") << 400;
    QTest::newRow("long id list") << false
                                  << get("/vkmulti.php?idlist="
                                         + QByteArray(5001, '1').replace('1', "1,"))
                                  << 400;
    QTest::newRow("hostile host field")
        << true << get("/login.php?email=x&pass=y", "Host: <b>\r\n") << 302;
}

void TestServicesHostile::hostileRequest()
{
    QFETCH(bool, social);
    QFETCH(QByteArray, request);
    QFETCH(int, status);

    const quint16 port = social ? services.socialPort() : services.infoPort();
    const QByteArray response = rawExchange(port, request);
    QCOMPARE(statusOf(response), status);
    QVERIFY(!response.contains("<b>"));
    QVERIFY(services.isRunning());
    QCOMPARE(statusOf(rawExchange(port, get("/", "Connection: close\r\n"))), 200);
}

void TestServicesHostile::refusesToStart_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("usersFile");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    QTest::newRow("port out of range")
        << QStringList { "--info-port", "70000" } << "" << 2 << "--info-port";
    QTest::newRow("not a number") << QStringList { "--status-step", "soon" } << "" << 2
                                  << "--status-step";
    QTest::newRow("unknown option") << QStringList { "--verbose" } << "" << 2 << "verbose";
    QTest::newRow("no data folder")
        << QStringList { "--data", "/nonexistent" } << "" << 1 << "users.txt";
    QTest::newRow("bad users file") << QStringList() << "1\tAnn\t-\t-\too\n2\tBob\tb.png\t-\to\n"
                                    << 1 << "users.txt, line 2";
}

void TestServicesHostile::refusesToStart()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, usersFile);
    QFETCH(int, exitCode);
    QFETCH(QString, message);

    QTemporaryDir data;
    if (!usersFile.isEmpty()) {
        QFile file(data.filePath("users.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(usersFile.toUtf8());
        arguments << "--data" << data.path();
    }
    QProcess process;
    process.start(ServicesProcess::program(),
        QStringList { "--info-port", "0", "--social-port", "0" } + arguments);
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), exitCode);
    QVERIFY2(process.readAllStandardError().contains(message.toUtf8()), qPrintable(message));
}

void TestServicesHostile::refusesABusyPort()
{
    QTcpServer taken;
    QVERIFY(taken.listen(QHostAddress::LocalHost));
    QProcess process;
    process.start(ServicesProcess::program(),
        { "--info-port", QString::number(taken.serverPort()), "--social-port", "0", "--data",
            ServicesProcess::dataFolder() });
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitCode(), 1);
    QVERIFY(process.readAllStandardError().contains("cannot listen"));
}

QTEST_GUILESS_MAIN(TestServicesHostile)
#include "tst_serviceshostile.moc"
