// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

using HttpFields = QList<QPair<QString, QString>>;

// One GET request as it goes on the wire: the target verbatim, the fields in the order given.
struct HttpRequest {
    QString host;
    quint16 port = 80;
    QString target;
    HttpFields fields;

    QByteArray toWire() const;
};

// Status and fields of a response; a field that came several times (such as "set-cookie")
// is kept once per occurrence.
struct HttpResponseHeader {
    bool valid = false;
    int statusCode = 0;
    HttpFields fields;

    QString value(QStringView name) const;
    QStringList allValues(QStringView name) const;

    // Parses the header block without its blank end line; lines end in "\n" or "\r\n".
    static HttpResponseHeader parse(QByteArrayView block);
};
