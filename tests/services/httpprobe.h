// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QUrl>

// One finished request as the wire gave it: no redirect followed, no cookie jar.
struct HttpAnswer {
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
    QList<QNetworkReply::RawHeaderPair> headers;

    QByteArray header(const QByteArray &name) const;
    // The values of all "Set-Cookie" fields, in order.
    QList<QByteArray> setCookies() const;
};

using HeaderList = QList<std::pair<QByteArray, QByteArray>>;

HttpAnswer httpGet(const QUrl &url, const HeaderList &headers = {});
// A form sent as the body.
HttpAnswer httpPost(const QUrl &url, const QByteArray &form);

// Sends raw bytes to a loopback port and returns what comes back until one whole response
// has arrived, the server closes the connection, or a few seconds pass.
QByteArray rawExchange(quint16 port, const QByteArray &request);

// The text of a reply in Windows-1251, and text encoded to it, through Qt's own codec.
QString fromCp1251(const QByteArray &bytes);
QByteArray toCp1251(const QString &text);
