// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/httpreply.h"

#include "net/httpengine.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

HttpReply::HttpReply(int id, const HttpRequest &request, int transferTimeout, QObject *parent)
    : QObject(parent)
    , requestId(id)
    , request(request)
    , socket(new QTcpSocket(this))
    , idleTimer(new QTimer(this))
{
    idleTimer->setSingleShot(true);
    idleTimer->setInterval(transferTimeout);
    connect(
        socket, &QTcpSocket::connected, this, [this] { socket->write(this->request.toWire()); });
    // Queued, so that no socket is inside its own signal when a receiver opens a modal loop
    // or ends the transfer.
    connect(socket, &QTcpSocket::readyRead, this, &HttpReply::receive, Qt::QueuedConnection);
    connect(
        socket, &QTcpSocket::disconnected, this, &HttpReply::connectionEnded, Qt::QueuedConnection);
    connect(
        socket, &QTcpSocket::errorOccurred, this,
        [this](QAbstractSocket::SocketError error) {
            if (error == QAbstractSocket::RemoteHostClosedError)
                connectionEnded();
            else
                finish(true);
        },
        Qt::QueuedConnection);
    connect(idleTimer, &QTimer::timeout, this, [this] { finish(true); });
    // Started from the event loop so that no report can come before the caller knows the id.
    QMetaObject::invokeMethod(this, &HttpReply::start, Qt::QueuedConnection);
}

HttpReply::~HttpReply()
{
    socket->disconnect(this);
    socket->abort();
}

void HttpReply::abort()
{
    finish(true);
}

void HttpReply::start()
{
    if (finished)
        return;
    idleTimer->start();
    socket->connectToHost(request.host, request.port);
}

void HttpReply::receive()
{
    if (finished)
        return;
    const QByteArray data = socket->readAll();
    received += data.size();
    if (received > HttpEngine::maxReplySize) {
        finish(true);
        return;
    }
    idleTimer->start();
    parser.feed(data);
    deliver();
}

void HttpReply::connectionEnded()
{
    if (finished)
        return;
    if (socket->bytesAvailable() > 0) {
        receive();
        if (finished)
            return;
    }
    parser.endOfInput();
    deliver();
}

// Hands on what the parser has found. The header's receivers may abort this request, start
// others or open a modal loop in which this object is deleted.
void HttpReply::deliver()
{
    if (parser.takeHeaderReady()) {
        const QPointer<HttpReply> self(this);
        emit headerReceived(requestId, parser.header());
        if (!self || finished)
            return;
    }
    switch (parser.state()) {
    case HttpResponseParser::State::Done:
        replyBody = parser.takeBody();
        finish(false);
        break;
    case HttpResponseParser::State::Failed:
        finish(true);
        break;
    default:
        break;
    }
}

void HttpReply::finish(bool error)
{
    if (finished)
        return;
    finished = true;
    idleTimer->stop();
    socket->disconnect(this);
    socket->abort();
    emit requestFinished(requestId, error);
}
