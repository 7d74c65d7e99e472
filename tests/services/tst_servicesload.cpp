// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "httpprobe.h"
#include "testsupport/servicesprocess.h"

#include <QFile>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <memory>
#include <vector>

namespace {

constexpr int headerTimeoutSeconds = 2;
const QByteArray nameRequest = "GET /vkinfo.php?id=1 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

// Resident memory of a process in kilobytes, from /proc.
qint64 residentKb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').constFirst().toLongLong();
    }
    return -1;
}

struct Client {
    QTcpSocket socket;
    QByteArray received;
    bool closed = false;
};

// Connections to one port that record what comes back and whether the server closed them.
std::vector<std::unique_ptr<Client>> connectClients(quint16 port, int count)
{
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < count; ++i) {
        auto client = std::make_unique<Client>();
        Client *raw = client.get();
        QObject::connect(&raw->socket, &QTcpSocket::readyRead, &raw->socket,
            [raw] { raw->received += raw->socket.readAll(); });
        QObject::connect(
            &raw->socket, &QTcpSocket::disconnected, &raw->socket, [raw] { raw->closed = true; });
        QObject::connect(&raw->socket, &QTcpSocket::errorOccurred, &raw->socket,
            [raw](QAbstractSocket::SocketError error) {
                if (error != QAbstractSocket::SocketTimeoutError)
                    raw->closed = true;
            });
        raw->socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        clients.push_back(std::move(client));
    }
    return clients;
}

bool allConnected(const std::vector<std::unique_ptr<Client>> &clients)
{
    return std::all_of(clients.cbegin(), clients.cend(), [](const auto &client) {
        return client->socket.state() == QAbstractSocket::ConnectedState;
    });
}

int closedCount(const std::vector<std::unique_ptr<Client>> &clients)
{
    return int(std::count_if(
        clients.cbegin(), clients.cend(), [](const auto &client) { return client->closed; }));
}

} // namespace

// Many clients at once, slow ones and hostile ones, against the real services.
class TestServicesLoad : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void slowHeadersAreDropped_data();
    void slowHeadersAreDropped();
    void headerFloodIsRefused_data();
    void headerFloodIsRefused();
    void manyKeptAliveConnections();

private:
    ServicesProcess services { { "--header-timeout", QString::number(headerTimeoutSeconds) } };
};

void TestServicesLoad::initTestCase()
{
    QVERIFY(services.start());
}

void TestServicesLoad::slowHeadersAreDropped_data()
{
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<QByteArray>("dribble");

    QTest::newRow("silent") << QByteArray() << QByteArray();
    QTest::newRow("one field at a time")
        << QByteArray("GET / HTTP/1.1\r\n") << QByteArray("X-Slow: 1\r\n");
    QTest::newRow("one byte at a time") << QByteArray("G") << QByteArray("E");
}

// 64 connections that never finish their header hold up nobody, and each is closed once its
// header time is over.
void TestServicesLoad::slowHeadersAreDropped()
{
    QFETCH(QByteArray, start);
    QFETCH(QByteArray, dribble);

    auto slow = connectClients(services.socialPort(), 64);
    QTRY_VERIFY(allConnected(slow));
    for (const auto &client : slow)
        client->socket.write(start);
    QTimer dribbler;
    QObject::connect(&dribbler, &QTimer::timeout, [&slow, &dribble] {
        for (const auto &client : slow) {
            if (!client->closed && !dribble.isEmpty())
                client->socket.write(dribble);
        }
    });
    dribbler.start(200);

    const HttpAnswer answer = httpGet(services.socialUrl("/photos.php?id=7"));
    QCOMPARE(answer.status, 200);
    QCOMPARE(closedCount(slow), 0);
    QTRY_COMPARE_WITH_TIMEOUT(closedCount(slow), 64, headerTimeoutSeconds * 1000 * 5);
    for (const auto &client : slow)
        QVERIFY(client->received.isEmpty() || client->received.startsWith("HTTP/1.1 408"));
    QVERIFY(services.isRunning());
}

void TestServicesLoad::headerFloodIsRefused_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<int>("count");

    QTest::newRow("many fields") << QByteArray("X-Flood: " + QByteArray(100, 'a') + "\r\n")
                                 << 80000;
    QTest::newRow("large fields") << QByteArray("X-Flood: " + QByteArray(8000, 'b') + "\r\n")
                                  << 1000;
    QTest::newRow("one endless field") << QByteArray(8000, 'c') << 1000;
}

// Four connections each sending megabytes of header get a refusal or a closed connection, and
// the server keeps none of it.
void TestServicesLoad::headerFloodIsRefused()
{
    QFETCH(QByteArray, field);
    QFETCH(int, count);

    const qint64 before = residentKb(services.processId());
    QVERIFY(before > 0);
    QByteArray flood = "GET /vkinfo.php?id=1 HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    if (field.startsWith("X-"))
        flood += field.repeated(count);
    else
        flood += "X-Endless: " + field.repeated(count);
    flood += "\r\n\r\n";
    auto flooders = connectClients(services.infoPort(), 4);
    QTRY_VERIFY(allConnected(flooders));
    for (const auto &client : flooders)
        client->socket.write(flood);
    QTRY_COMPARE_WITH_TIMEOUT(closedCount(flooders), 4, 20000);
    for (const auto &client : flooders) {
        const QByteArray status = client->received.left(12);
        QVERIFY2(status.isEmpty() || status == "HTTP/1.1 400" || status == "HTTP/1.1 431",
            status.constData());
    }
    // Far less than the 32 MB sent.
    QVERIFY2(residentKb(services.processId()) - before < 16 * 1024,
        qPrintable(QStringLiteral("%1 kB before, %2 kB after")
                       .arg(before)
                       .arg(residentKb(services.processId()))));
    QCOMPARE(rawExchange(services.infoPort(), nameRequest).left(12), "HTTP/1.1 200");
}

// Every one of several hundred connections is answered, twice on the same connection.
void TestServicesLoad::manyKeptAliveConnections()
{
    constexpr int connections = 300;
    auto clients = connectClients(services.infoPort(), connections);
    for (const auto &client : clients) {
        Client *raw = client.get();
        QObject::connect(&raw->socket, &QTcpSocket::connected, &raw->socket,
            [raw] { raw->socket.write(nameRequest); });
        // The second request goes once the first answer is in.
        QObject::connect(&raw->socket, &QTcpSocket::readyRead, &raw->socket, [raw] {
            if (raw->received.count("VK: Success") == 1
                && !raw->socket.property("again").toBool()) {
                raw->socket.setProperty("again", true);
                raw->socket.write(nameRequest);
            }
        });
    }
    const auto answered = [&clients] {
        return std::count_if(clients.cbegin(), clients.cend(),
            [](const auto &client) { return client->received.count("VK: Success") == 2; });
    };
    QTRY_COMPARE_WITH_TIMEOUT(answered(), connections, 30000);
    QCOMPARE(closedCount(clients), 0);
}

QTEST_GUILESS_MAIN(TestServicesLoad)
#include "tst_servicesload.moc"
