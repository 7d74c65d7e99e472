// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "net/httpmessage.h"

#include <QObject>

#include <map>

class HttpReply;

// What the client needs of an HTTP engine: numbered GET requests, each with a reply object of
// its own; the response header before the completion; one completion per request; an abort
// that reports from within the call. Redirects are never followed, no cookie is stored or
// added, and each request is sent exactly once, on a connection of its own.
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
    // The body of request `id` while its completion is being reported; empty otherwise.
    QByteArray body(int id) const;
    bool hasPendingRequests() const { return !outstanding.empty(); }
    // Milliseconds without a received byte after which a request fails.
    void setTransferTimeout(int milliseconds) { transferTimeout = milliseconds; }

signals:
    void responseHeaderReceived(int id, const HttpResponseHeader &header);
    void requestFinished(int id, bool error);

private:
    void replyFinished(int id, bool error);

    int lastId = 0;
    int transferTimeout = defaultTransferTimeout;
    std::map<int, HttpReply *> outstanding;
    // Replies whose completion is being reported; abort() leaves them alone.
    std::map<int, HttpReply *> reporting;
};
