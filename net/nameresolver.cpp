// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/nameresolver.h"

#include "mainwindow/profilelink.h"
#include "net/httpengine.h"
#include "net/replyparser.h"
#include "net/requestbuilder.h"

#include <QElapsedTimer>

#include <algorithm>

namespace {

qint64 monotonicNow()
{
    QElapsedTimer timer;
    timer.start();
    return timer.msecsSinceReference();
}

} // namespace

NameResolver::NameResolver(const ServiceHosts &hosts, QObject *parent)
    : QObject(parent)
    , engine(new HttpEngine(this))
    , hosts(hosts)
    , now(monotonicNow)
{
    connect(engine, &HttpEngine::responseHeaderReceived, this, &NameResolver::headerReceived);
    connect(engine, &HttpEngine::requestFinished, this, &NameResolver::requestFinished);
}

NameResolver::~NameResolver()
{
    cancel();
}

void NameResolver::resolve(const QString &screenName)
{
    // The name goes into the request's path as it is: nothing else may pass.
    if (!isScreenNameShaped(screenName))
        return;
    const QString key = screenName.toLower();
    if (isPending() && name.toLower() == key)
        return;
    cancel();
    if (const QString id = cachedId(key); !id.isEmpty()) {
        emit resolved(screenName, id);
        return;
    }
    name = screenName;
    replyStatus = 0;
    currentRequest = engine->request(RequestBuilder::infoResolve(hosts, screenName));
}

void NameResolver::cancel()
{
    if (!isPending())
        return;
    // Cleared first: the engine reports the aborted request from within abort().
    currentRequest = 0;
    engine->abort();
}

void NameResolver::setTransferTimeout(int milliseconds)
{
    engine->setTransferTimeout(milliseconds);
}

void NameResolver::headerReceived(int requestId, const HttpResponseHeader &header)
{
    if (requestId == currentRequest)
        replyStatus = header.statusCode;
}

void NameResolver::requestFinished(int requestId, bool error)
{
    if (requestId != currentRequest)
        return;
    currentRequest = 0;
    if (error) {
        emit failed(name, Failure::NoAnswer);
        return;
    }
    const std::optional<QString> id
        = ReplyParser::parseResolveReply(ReplyParser::replyText(engine->body(requestId)));
    if (!id) {
        // A server in trouble, or a gateway whose API is down, has not looked the name up.
        emit failed(name, replyStatus >= 500 ? Failure::NoAnswer : Failure::NotFound);
        return;
    }
    remember(name.toLower(), *id);
    emit resolved(name, *id);
}

QString NameResolver::cachedId(const QString &key) const
{
    const auto found = cache.constFind(key);
    if (found == cache.cend() || now() - found->time >= cacheLifetimeMs)
        return {};
    return found->id;
}

void NameResolver::remember(const QString &key, const QString &id)
{
    const qint64 time = now();
    if (cache.size() >= cacheCapacity && !cache.contains(key)) {
        cache.removeIf(
            [time](const auto &entry) { return time - entry.value().time >= cacheLifetimeMs; });
        if (cache.size() >= cacheCapacity) {
            const auto oldest = std::min_element(cache.cbegin(), cache.cend(),
                [](const CacheEntry &a, const CacheEntry &b) { return a.time < b.time; });
            cache.erase(oldest);
        }
    }
    cache.insert(key, { id, time });
}
