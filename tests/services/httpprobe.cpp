// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "httpprobe.h"

#include <QDeadlineTimer>
#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTextCodec>

QByteArray HttpAnswer::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QList<QByteArray> HttpAnswer::setCookies() const
{
    // QNetworkReply joins repeated "Set-Cookie" fields with line feeds.
    const QByteArray joined = header("Set-Cookie");
    return joined.isEmpty() ? QList<QByteArray>() : joined.split('\n');
}

namespace {

HttpAnswer exchange(const QUrl &url, const HeaderList &headers, const QByteArray *form)
{
    static QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setTransferTimeout(10000);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    if (form)
        request.setHeader(
            QNetworkRequest::ContentTypeHeader, QByteArray("application/x-www-form-urlencoded"));
    QNetworkReply *reply = form ? manager.post(request, *form) : manager.get(request);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    if (!reply->isFinished())
        finished.wait(15000);
    HttpAnswer answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.error = reply->error();
    answer.body = reply->readAll();
    answer.headers = reply->rawHeaderPairs();
    reply->deleteLater();
    return answer;
}

} // namespace

HttpAnswer httpGet(const QUrl &url, const HeaderList &headers)
{
    return exchange(url, headers, nullptr);
}

HttpAnswer httpPost(const QUrl &url, const QByteArray &form)
{
    return exchange(url, {}, &form);
}

namespace {

// True once the bytes hold a whole response: its head and as much body as it announced.
bool isWholeResponse(const QByteArray &bytes)
{
    const qsizetype headEnd = bytes.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return false;
    static const QRegularExpression length(
        QStringLiteral("\r\ncontent-length: *(\\d+)"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = length.match(QString::fromLatin1(bytes.left(headEnd)));
    return bytes.size() - headEnd - 4 >= (m.hasMatch() ? m.captured(1).toLongLong() : 0);
}

} // namespace

QByteArray rawExchange(quint16 port, const QByteArray &request)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!socket.waitForConnected(5000))
        return {};
    socket.write(request);
    QByteArray received;
    const QDeadlineTimer deadline(8000);
    while (!isWholeResponse(received) && !deadline.hasExpired()
        && socket.waitForReadyRead(int(deadline.remainingTime())))
        received += socket.readAll();
    return received + socket.readAll();
}

QString fromCp1251(const QByteArray &bytes)
{
    return QTextCodec::codecForName("CP1251")->toUnicode(bytes);
}

QByteArray toCp1251(const QString &text)
{
    return QTextCodec::codecForName("CP1251")->fromUnicode(text);
}
