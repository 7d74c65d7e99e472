// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/httpmessage.h"

namespace {

// Control characters would end the request line early and smuggle in fields of their own.
QByteArray wireTarget(const QString &target)
{
    const QByteArray utf8 = target.toUtf8();
    QByteArray wire;
    wire.reserve(utf8.size());
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f)
            wire += '%' + QByteArray::number(byte, 16).rightJustified(2, '0').toUpper();
        else
            wire += c;
    }
    return wire.isEmpty() ? QByteArray("/") : wire;
}

bool parseStatusLine(QByteArrayView line, int *status)
{
    // "HTTP/1.1 200 OK"; the reason phrase may be missing.
    if (line.size() < 12 || !line.startsWith("HTTP/") || !isdigit(uchar(line[5])) || line[6] != '.'
        || !isdigit(uchar(line[7])) || line[8] != ' ')
        return false;
    const QByteArrayView code = line.sliced(9, 3);
    for (const char c : code) {
        if (!isdigit(uchar(c)))
            return false;
    }
    if (line.size() > 12 && line[12] != ' ')
        return false;
    *status = code.toInt();
    return true;
}

QByteArrayView chopCarriageReturn(QByteArrayView line)
{
    return line.endsWith('\r') ? line.chopped(1) : line;
}

} // namespace

QByteArray HttpRequest::toWire() const
{
    QByteArray wire = "GET " + wireTarget(target) + " HTTP/1.1\r\n";
    for (const auto &[name, value] : fields)
        wire += name.toLatin1() + ": " + value.toLatin1() + "\r\n";
    // One connection per request: the end of the reply is never in doubt, and nothing is re-sent.
    wire += "Connection: close\r\n\r\n";
    return wire;
}

QString HttpResponseHeader::value(QStringView name) const
{
    for (const auto &[key, value] : fields) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QStringList HttpResponseHeader::allValues(QStringView name) const
{
    QStringList values;
    for (const auto &[key, value] : fields) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            values << value;
    }
    return values;
}

HttpResponseHeader HttpResponseHeader::parse(QByteArrayView block)
{
    HttpResponseHeader header;
    const QList<QByteArray> lines = block.toByteArray().split('\n');
    if (!parseStatusLine(chopCarriageReturn(lines.first()), &header.statusCode))
        return header;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArrayView line = chopCarriageReturn(lines[i]);
        if (line.isEmpty())
            continue;
        if ((line[0] == ' ' || line[0] == '\t') && !header.fields.isEmpty()) {
            header.fields.last().second += QLatin1Char(' ') + QString::fromLatin1(line.trimmed());
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            return {};
        header.fields.append({ QString::fromLatin1(line.first(colon).trimmed()),
            QString::fromLatin1(line.sliced(colon + 1).trimmed()) });
    }
    header.valid = true;
    return header;
}
