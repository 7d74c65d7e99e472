// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/servicehost.h"

#include "buildconfig.h"

#include <QHostAddress>

ServiceHost ServiceHost::parse(const QString &hostAndPort)
{
    ServiceHost host;
    host.authority = hostAndPort;
    host.name = hostAndPort;
    const qsizetype colon = hostAndPort.lastIndexOf(QLatin1Char(':'));
    if (colon < 0)
        return host;
    bool ok = false;
    const uint port = QStringView(hostAndPort).mid(colon + 1).toUInt(&ok);
    if (ok && port > 0 && port <= 65535) {
        host.name = hostAndPort.left(colon);
        host.port = quint16(port);
    }
    return host;
}

ServiceHosts ServiceHosts::fromBuild()
{
    return {ServiceHost::parse(QString::fromUtf8(BuildConfig::infoHost)),
            ServiceHost::parse(QString::fromUtf8(BuildConfig::makerDomain)),
            ServiceHost::parse(QString::fromUtf8(BuildConfig::socialHost))};
}

bool ServiceHost::isLoopback() const
{
    return name.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
        || QHostAddress(name).isLoopback();
}
