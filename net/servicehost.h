// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// One remote service: the text as configured ("host" or "host:port"), which is also
// what goes into addresses and the "Host" field, and the host and port to connect to.
struct ServiceHost
{
    QString authority;
    QString name;
    quint16 port = 80;

    static ServiceHost parse(const QString &hostAndPort);
    // On this machine: "localhost" or an address in the loopback range.
    bool isLoopback() const;
    QString httpRoot() const { return QStringLiteral("http://") + authority + QLatin1Char('/'); }
    bool operator==(const ServiceHost &other) const = default;
};

// The three services every address of the program is built from.
struct ServiceHosts
{
    ServiceHost info;
    ServiceHost maker;
    ServiceHost social;

    static ServiceHosts fromBuild();
};
