#pragma once

#include "net/httpmessage.h"

#include <QObject>

#include <map>
#include <memory>

class QTcpSocket;

// What the client needs of an HTTP engine: numbered GET requests, the response header before
// the completion, one completion per request, an abort that reports from within the call, and
// the body of the finished request. Redirects are never followed, no cookie is stored or added,
// and each request is sent exactly once, on a connection of its own.
class HttpEngine final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HttpEngine)

public:
    static constexpr qint64 maxReplySize = 16 * 1024 * 1024;
    static constexpr int defaultTransferTimeout = 30000;

    explicit HttpEngine(QObject *parent = nullptr);
    ~HttpEngine() override;

    int request(const HttpRequest &request);
    // Drops every outstanding request, each reported as failed before this returns.
    void abort();
    // The body of the request that finished last; emptied by the call.
    QByteArray readAll() { return std::exchange(finishedBody, {}); }
    bool hasPendingRequests() const { return !transfers.empty(); }
    // Milliseconds without a received byte after which a request fails.
    void setTransferTimeout(int milliseconds) { transferTimeout = milliseconds; }

signals:
    void responseHeaderReceived(const HttpResponseHeader &header);
    void requestFinished(int id, bool error);

private:
    struct Transfer;

    void watch(int id, Transfer *transfer);
    void start(int id);
    void receive(int id);
    void connectionEnded(int id);
    void deliver(int id);
    void fail(int id);
    void finish(int id, bool error);
    Transfer *find(int id) const;

    int lastId = 0;
    int transferTimeout = defaultTransferTimeout;
    std::map<int, std::unique_ptr<Transfer>> transfers;
    QByteArray finishedBody;
};
