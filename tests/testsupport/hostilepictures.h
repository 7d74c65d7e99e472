// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QSize>
#include <QtEndian>

#ifdef Q_OS_LINUX
#include <unistd.h>
#endif

// Small pictures whose headers claim a size their data never fills: a few hundred bytes that
// a careless reader turns into gigabytes of pixels.
namespace HostilePictures {

inline QByteArray encoded(
    QSize size, const char *format, QImage::Format pixels = QImage::Format_RGB32)
{
    QImage image(size, pixels);
    image.fill(Qt::darkRed);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A valid baseline JPEG of 8 × 8 grey pixels, a few hundred bytes, whose frame header says
// `declared`.
inline QByteArray jpegDeclaring(QSize declared)
{
    QByteArray bytes = encoded(QSize(8, 8), "JPEG", QImage::Format_Grayscale8);
    const qsizetype frame = bytes.indexOf("\xff\xc0");
    if (frame < 0)
        return {};
    qToBigEndian<quint16>(quint16(declared.height()), bytes.data() + frame + 5);
    qToBigEndian<quint16>(quint16(declared.width()), bytes.data() + frame + 7);
    return bytes;
}

inline quint32 pngCrc(QByteArrayView data)
{
    quint32 crc = 0xffffffff;
    for (const char c : data) {
        crc ^= quint8(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

// A valid PNG of 8 × 8 pixels whose header says `declared`, with a right checksum.
inline QByteArray pngDeclaring(QSize declared)
{
    QByteArray bytes = encoded(QSize(8, 8), "PNG");
    // The signature, then IHDR's length and type; width and height open its data.
    qToBigEndian<quint32>(quint32(declared.width()), bytes.data() + 16);
    qToBigEndian<quint32>(quint32(declared.height()), bytes.data() + 20);
    qToBigEndian<quint32>(pngCrc(QByteArrayView(bytes).sliced(12, 17)), bytes.data() + 29);
    return bytes;
}

} // namespace HostilePictures

// The process's resident memory in bytes, to see what decoding such a picture would cost;
// -1 where it cannot be told.
inline qint64 residentBytes()
{
#ifdef Q_OS_LINUX
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * ::sysconf(_SC_PAGESIZE) : -1;
#else
    return -1;
#endif
}
