// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "net/httpmessage.h"
#include "net/servicehost.h"

#include <QHash>
#include <QObject>

#include <functional>

class HttpEngine;

// Finds the user ID behind a screen name through the info server. One name at a time, on an
// engine of its own, so a name or status request of the info client in flight is never cut
// short; a name found in the last minute is answered from a small cache.
class NameResolver final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NameResolver)

public:
    enum class Failure { NotFound, NoAnswer };
    Q_ENUM(Failure)

    static constexpr qint64 cacheLifetimeMs = 60 * 1000;
    static constexpr qsizetype cacheCapacity = 32;
    // Milliseconds on a clock that never goes back.
    using Clock = std::function<qint64()>;

    explicit NameResolver(const ServiceHosts &hosts, QObject *parent = nullptr);
    ~NameResolver() override;

    // Only a name shaped like one is looked up (nothing is sent for any other, and nothing
    // reported). A name already being looked up is not asked again; any other supersedes it.
    // A cached answer is reported before this returns.
    void resolve(const QString &name);
    // Drops the pending lookup without a report.
    void cancel();
    bool isPending() const { return currentRequest != 0; }
    QString pendingName() const { return isPending() ? name : QString(); }
    void setTransferTimeout(int milliseconds);
    void setClock(Clock clock) { now = std::move(clock); }

signals:
    void resolved(const QString &name, const QString &id);
    void failed(const QString &name, NameResolver::Failure failure);

private:
    struct CacheEntry {
        QString id;
        qint64 time = 0;
    };

    void headerReceived(int requestId, const HttpResponseHeader &header);
    void requestFinished(int requestId, bool error);
    QString cachedId(const QString &key) const;
    void remember(const QString &key, const QString &id);

    HttpEngine *engine = nullptr;
    ServiceHosts hosts;
    int currentRequest = 0;
    int replyStatus = 0;
    QString name;
    Clock now;
    // Keyed by the name in lower case: the network does not tell "Durov" from "durov".
    QHash<QString, CacheEntry> cache;
};
