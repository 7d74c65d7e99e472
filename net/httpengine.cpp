#include "net/httpengine.h"

#include "net/httpresponseparser.h"

#include <QTcpSocket>
#include <QTimer>

struct HttpEngine::Transfer {
    HttpRequest request;
    QTcpSocket *socket = nullptr;
    QTimer *idleTimer = nullptr;
    HttpResponseParser parser;
    qint64 received = 0;

    ~Transfer()
    {
        socket->disconnect();
        socket->abort();
        socket->deleteLater();
    }
};

HttpEngine::HttpEngine(QObject *parent)
    : QObject(parent)
{
}

HttpEngine::~HttpEngine() = default;

int HttpEngine::request(const HttpRequest &request)
{
    const int id = ++lastId;
    auto transfer = std::make_unique<Transfer>();
    transfer->request = request;
    transfer->socket = new QTcpSocket(this);
    transfer->idleTimer = new QTimer(transfer->socket);
    transfer->idleTimer->setSingleShot(true);
    transfer->idleTimer->setInterval(transferTimeout);
    watch(id, transfer.get());
    transfers.emplace(id, std::move(transfer));

    // Started from the event loop so that no report can come before the caller knows the id.
    QMetaObject::invokeMethod(
        transfers[id]->socket, [this, id] { start(id); }, Qt::QueuedConnection);
    return id;
}

void HttpEngine::watch(int id, Transfer *transfer)
{
    QTcpSocket *socket = transfer->socket;
    connect(socket, &QTcpSocket::connected, this, [this, id] {
        if (Transfer *t = find(id))
            t->socket->write(t->request.toWire());
    });
    // Queued, so that no socket is inside its own signal when a receiver of ours opens a
    // modal loop or ends the transfer.
    connect(
        socket, &QTcpSocket::readyRead, this, [this, id] { receive(id); }, Qt::QueuedConnection);
    connect(
        socket, &QTcpSocket::disconnected, this, [this, id] { connectionEnded(id); },
        Qt::QueuedConnection);
    connect(
        socket, &QTcpSocket::errorOccurred, this,
        [this, id](QAbstractSocket::SocketError error) {
            if (error == QAbstractSocket::RemoteHostClosedError)
                connectionEnded(id);
            else
                fail(id);
        },
        Qt::QueuedConnection);
    connect(transfer->idleTimer, &QTimer::timeout, this, [this, id] { fail(id); });
}

void HttpEngine::abort()
{
    finishedBody.clear();
    std::vector<int> ids;
    for (const auto &entry : transfers)
        ids.push_back(entry.first);
    for (const int id : ids)
        finish(id, true);
}

void HttpEngine::start(int id)
{
    Transfer *transfer = find(id);
    if (!transfer)
        return;
    transfer->idleTimer->start();
    transfer->socket->connectToHost(transfer->request.host, transfer->request.port);
}

void HttpEngine::receive(int id)
{
    Transfer *transfer = find(id);
    if (!transfer)
        return;
    const QByteArray data = transfer->socket->readAll();
    transfer->received += data.size();
    if (transfer->received > maxReplySize) {
        fail(id);
        return;
    }
    transfer->idleTimer->start();
    transfer->parser.feed(data);
    deliver(id);
}

void HttpEngine::connectionEnded(int id)
{
    Transfer *transfer = find(id);
    if (!transfer)
        return;
    if (transfer->socket->bytesAvailable() > 0) {
        receive(id);
        transfer = find(id);
        if (!transfer)
            return;
    }
    transfer->parser.endOfInput();
    deliver(id);
}

// Hands on what the parser has found; the header's receivers may abort or start requests.
void HttpEngine::deliver(int id)
{
    Transfer *transfer = find(id);
    if (transfer->parser.takeHeaderReady()) {
        emit responseHeaderReceived(transfer->parser.header());
        transfer = find(id);
        if (!transfer)
            return;
    }
    switch (transfer->parser.state()) {
    case HttpResponseParser::State::Done:
        finishedBody = transfer->parser.takeBody();
        finish(id, false);
        break;
    case HttpResponseParser::State::Failed:
        fail(id);
        break;
    default:
        break;
    }
}

void HttpEngine::fail(int id)
{
    finish(id, true);
}

void HttpEngine::finish(int id, bool error)
{
    const auto found = transfers.find(id);
    if (found == transfers.end())
        return;
    transfers.erase(found);
    emit requestFinished(id, error);
}

HttpEngine::Transfer *HttpEngine::find(int id) const
{
    const auto found = transfers.find(id);
    return found == transfers.end() ? nullptr : found->second.get();
}
