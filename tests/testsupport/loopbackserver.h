// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QTcpServer>

// What one scripted connection answers: raw bytes, after an optional delay, then how it ends.
struct ScriptedReply {
    enum class End { Close, Reset, KeepOpen };

    QByteArray bytes;
    int delayMs = 0;
    End end = End::Close;
    QByteArray later;
    int laterMs = 0;

    // A well-formed reply with "Content-Length"; fields go out in the order given.
    static ScriptedReply http(int status, const QByteArray &body,
        const QList<QPair<QByteArray, QByteArray>> &fields = {});
    static ScriptedReply raw(const QByteArray &bytes, End end = End::Close);
    // Reads the request and never answers.
    static ScriptedReply silent() { return { {}, 0, End::KeepOpen, {}, 0 }; }
    ScriptedReply after(int milliseconds) const;
    // Sends the last `bytes` bytes only after a further pause.
    ScriptedReply holdingBack(qsizetype bytes, int milliseconds) const;
};

struct RecordedRequest {
    QByteArray raw;
    QByteArray requestLine;
    QByteArray target;
    QList<QPair<QByteArray, QByteArray>> fields;

    QByteArray field(const QByteArray &name) const;
    // "Name: value" for every field, in wire order.
    QByteArrayList fieldLines() const;
};

// A real HTTP server on 127.0.0.1 for the network tests: answers by the longest matching
// prefix of the request target (404 otherwise) and records every request byte for byte.
class LoopbackServer final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LoopbackServer)

public:
    LoopbackServer();
    ~LoopbackServer() override;

    quint16 port() const { return server.serverPort(); }
    QString authority() const;
    void route(const QByteArray &targetPrefix, const ScriptedReply &reply);
    const QList<RecordedRequest> &requests() const { return recorded; }
    int count(const QByteArray &targetPrefix) const;

signals:
    void requestReceived(const QByteArray &target);

private:
    void accept();
    void readRequest(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const ScriptedReply &reply);
    ScriptedReply replyFor(const QByteArray &target) const;

    QTcpServer server;
    QMap<QByteArray, ScriptedReply> routes;
    QList<RecordedRequest> recorded;
};
