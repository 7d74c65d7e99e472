// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "testsupport/loopbackserver.h"

#include <QTcpSocket>
#include <QTimer>

ScriptedReply ScriptedReply::http(
    int status, const QByteArray &body, const QList<QPair<QByteArray, QByteArray>> &fields)
{
    QByteArray bytes = "HTTP/1.1 " + QByteArray::number(status) + " Scripted\r\n";
    for (const auto &[name, value] : fields)
        bytes += name + ": " + value + "\r\n";
    bytes += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    return { bytes, 0, End::Close, {}, 0 };
}

ScriptedReply ScriptedReply::raw(const QByteArray &bytes, End end)
{
    return { bytes, 0, end, {}, 0 };
}

ScriptedReply ScriptedReply::after(int milliseconds) const
{
    ScriptedReply delayed = *this;
    delayed.delayMs = milliseconds;
    return delayed;
}

ScriptedReply ScriptedReply::holdingBack(qsizetype bytes, int milliseconds) const
{
    ScriptedReply split = *this;
    split.later = split.bytes.right(bytes);
    split.bytes.chop(bytes);
    split.laterMs = milliseconds;
    return split;
}

QByteArray RecordedRequest::field(const QByteArray &name) const
{
    for (const auto &[key, value] : fields) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QByteArrayList RecordedRequest::fieldLines() const
{
    QByteArrayList lines;
    for (const auto &[key, value] : fields)
        lines << key + ": " + value;
    return lines;
}

LoopbackServer::LoopbackServer()
{
    connect(&server, &QTcpServer::newConnection, this, &LoopbackServer::accept);
    server.listen(QHostAddress::LocalHost);
}

LoopbackServer::~LoopbackServer()
{
    server.close();
}

QString LoopbackServer::authority() const
{
    return QStringLiteral("127.0.0.1:%1").arg(port());
}

void LoopbackServer::route(const QByteArray &targetPrefix, const ScriptedReply &reply)
{
    routes.insert(targetPrefix, reply);
}

int LoopbackServer::count(const QByteArray &targetPrefix) const
{
    return int(std::count_if(recorded.cbegin(), recorded.cend(),
        [&](const RecordedRequest &r) { return r.target.startsWith(targetPrefix); }));
}

void LoopbackServer::accept()
{
    while (QTcpSocket *socket = server.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void LoopbackServer::readRequest(QTcpSocket *socket)
{
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0 || socket->property("answered").toBool()) {
        socket->setProperty("buffer", buffer);
        return;
    }
    socket->setProperty("answered", true);
    RecordedRequest request;
    request.raw = buffer.left(end + 4);
    const QByteArrayList lines = buffer.left(end).split('\n');
    request.requestLine = lines.first().trimmed();
    const qsizetype firstBlank = request.requestLine.indexOf(' ');
    const qsizetype lastBlank = request.requestLine.lastIndexOf(' ');
    request.target = request.requestLine.mid(firstBlank + 1, lastBlank - firstBlank - 1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        request.fields.append({ line.left(colon), line.mid(colon + 1).trimmed() });
    }
    recorded.append(request);
    emit requestReceived(request.target);

    const ScriptedReply reply = replyFor(request.target);
    if (reply.delayMs > 0)
        QTimer::singleShot(reply.delayMs, socket, [this, socket, reply] { answer(socket, reply); });
    else
        answer(socket, reply);
}

void LoopbackServer::answer(QTcpSocket *socket, const ScriptedReply &reply)
{
    socket->write(reply.bytes);
    if (!reply.later.isEmpty()) {
        ScriptedReply rest = reply;
        rest.bytes = std::exchange(rest.later, {});
        socket->flush();
        QTimer::singleShot(reply.laterMs, socket, [this, socket, rest] { answer(socket, rest); });
        return;
    }
    switch (reply.end) {
    case ScriptedReply::End::Close:
        socket->disconnectFromHost();
        break;
    case ScriptedReply::End::Reset:
        socket->flush();
        socket->abort();
        break;
    case ScriptedReply::End::KeepOpen:
        break;
    }
}

ScriptedReply LoopbackServer::replyFor(const QByteArray &target) const
{
    ScriptedReply reply = ScriptedReply::http(404, "Not found");
    qsizetype longest = -1;
    for (auto it = routes.cbegin(); it != routes.cend(); ++it) {
        if (target.startsWith(it.key()) && it.key().size() > longest) {
            longest = it.key().size();
            reply = it.value();
        }
    }
    return reply;
}
