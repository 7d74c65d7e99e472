// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

// Network client figures: search page parsing, and a name round trip over loopback next to
// curl fetching the same address. Run from the build tree: bin/bench_net
#include "net/httpinfo.h"
#include "net/replyparser.h"
#include "testsupport/loopbackserver.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

double medianMs(int runs, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

QByteArray realisticPage(qsizetype size)
{
    QByteArray filler
        = "<div class=\"row\"><a href='/id1'>\xcf\xf0\xe8\xe2\xe5\xf2</a><span>text</span></div>\n";
    QByteArray page = "<html><body>";
    while (page.size() < size / 2)
        page += filler;
    page += "<div class=\"image\"><img src='http://cs1.example/u1/a.jpg'></div>"
            "<div class=\"info\"><dl><dt>Name:</dt><dd><a href='/id1'>\xc0\xed\xff</a></dd></dl>"
            "<span class='bbb'>Online</span></div>";
    while (page.size() < size)
        page += filler;
    return page;
}

QByteArray hostilePage(qsizetype size, const QByteArray &unit)
{
    QByteArray page;
    page.reserve(size + unit.size());
    while (page.size() < size)
        page += unit;
    return page;
}

void benchParsing()
{
    const QByteArray page = realisticPage(1 << 20);
    const double ms = medianMs(21, [&] {
        const NameReply reply = ReplyParser::parseSearchPage(ReplyParser::replyText(page));
        Q_ASSERT(reply.recognised);
    });
    std::printf("parse 1 MiB search page (name near the middle): %.2f ms (median of 21)\n", ms);

    const std::pair<const char *, QByteArray> hostile[] = {
        { "nested tags, never closed", "<div class=\"info\"><dd><div><a class='bbb'>" },
        { "info blocks without </dd>", "class=\"info\"><dd>" },
        { "image and status openers only", "class=\"image\"<img class='bbb'>" },
    };
    for (const auto &[name, unit] : hostile) {
        const QByteArray bytes = hostilePage(8 << 20, unit);
        const double hostileMs
            = medianMs(3, [&] { ReplyParser::parseSearchPage(ReplyParser::replyText(bytes)); });
        std::printf("parse 8 MiB hostile page (%s): %.1f ms (median of 3)\n", name, hostileMs);
    }
}

double clientRoundTrips(const LoopbackServer &server, int count)
{
    const ServiceHost here = ServiceHost::parse(server.authority());
    HttpInfo client(nullptr, { here, ServiceHost::parse("maker.example"), here });
    QSignalSpy received(&client, &HttpInfo::nameReceived);
    return medianMs(count, [&] {
        const qsizetype before = received.size();
        client.requestInfo("111", true, false, {}, {});
        while (received.size() == before)
            received.wait(5000);
    });
}

// One curl process fetching the address many times, each on a connection of its own as ours.
double curlRoundTrips(const QString &curl, const QString &address, int count)
{
    QStringList arguments { "-s", "-H", "Connection: close", "-w", "%{time_total}\\n" };
    for (int i = 0; i < count; ++i)
        arguments << "-o"
                  << "/dev/null" << address;
    QProcess process;
    process.start(curl, arguments);
    QElapsedTimer guard;
    guard.start();
    while (process.state() != QProcess::NotRunning && guard.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    std::vector<double> times;
    for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
        if (!line.isEmpty())
            times.push_back(line.toDouble() * 1000);
    }
    if (times.empty())
        return -1;
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void benchRoundTrip()
{
    LoopbackServer server;
    server.route("/vkinfo.php", ScriptedReply::http(200, "VK: Success\nAnn Lee\nonline\n"));
    const int count = 200;
    const QString address = QStringLiteral("http://%1/vkinfo.php?id=111").arg(server.authority());
    std::printf("name round trip, HttpInfo against %s: %.3f ms (median of %d)\n",
        qPrintable(address), clientRoundTrips(server, count), count);
    std::printf("requests served: %d\n", int(server.requests().size()));
    const QString curl = QStandardPaths::findExecutable("curl");
    if (curl.isEmpty()) {
        std::printf("curl not found: no comparison\n");
        return;
    }
    std::printf("same address, curl (time_total): %.3f ms (median of %d)\n",
        curlRoundTrips(curl, address, count), count);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    benchParsing();
    benchRoundTrip();
    return 0;
}
