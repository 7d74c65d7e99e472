// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/httpengine.h"

#include "net/httpreply.h"

#include <vector>

HttpEngine::HttpEngine(QObject *parent)
    : QObject(parent)
{
}

HttpEngine::~HttpEngine() = default;

int HttpEngine::request(const HttpRequest &request)
{
    const int id = ++lastId;
    auto *reply = new HttpReply(id, request, transferTimeout, this);
    connect(reply, &HttpReply::headerReceived, this, &HttpEngine::responseHeaderReceived);
    connect(reply, &HttpReply::requestFinished, this, &HttpEngine::replyFinished);
    outstanding.emplace(id, reply);
    return id;
}

void HttpEngine::abort()
{
    // A receiver of one report may end others: each is looked up again.
    std::vector<int> ids;
    for (const auto &entry : outstanding)
        ids.push_back(entry.first);
    for (const int id : ids) {
        if (const auto found = outstanding.find(id); found != outstanding.end())
            found->second->abort();
    }
}

QByteArray HttpEngine::body(int id) const
{
    const auto found = reporting.find(id);
    return found == reporting.end() ? QByteArray() : found->second->body();
}

void HttpEngine::replyFinished(int id, bool error)
{
    const auto found = outstanding.find(id);
    if (found == outstanding.end())
        return;
    HttpReply *reply = found->second;
    outstanding.erase(found);
    reporting.emplace(id, reply);
    emit requestFinished(id, error);
    reporting.erase(id);
    reply->deleteLater();
}
