// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "net/httpmessage.h"
#include "net/httpresponseparser.h"

#include <QObject>

class QTcpSocket;
class QTimer;

// One request and its reply, on a connection of its own. Every signal names the request, so
// nothing of one request can be taken for another's.
class HttpReply final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HttpReply)

public:
    HttpReply(int id, const HttpRequest &request, int transferTimeout, QObject *parent = nullptr);
    ~HttpReply() override;

    int id() const { return requestId; }
    bool isFinished() const { return finished; }
    // The whole body once the reply has finished without an error.
    const QByteArray &body() const { return replyBody; }
    // Ends the transfer; the failure is reported before this returns.
    void abort();

signals:
    void headerReceived(int id, const HttpResponseHeader &header);
    void requestFinished(int id, bool error);

private:
    void start();
    void receive();
    void connectionEnded();
    void deliver();
    void finish(bool error);

    const int requestId;
    const HttpRequest request;
    QTcpSocket *socket = nullptr;
    QTimer *idleTimer = nullptr;
    HttpResponseParser parser;
    qint64 received = 0;
    QByteArray replyBody;
    bool finished = false;
};
