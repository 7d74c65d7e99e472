// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/avatar.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

#include <algorithm>

QByteArray pngSignature()
{
    return QByteArrayLiteral("\x89PNG\r\n\x1a\n");
}

bool isPng(const QByteArray &data)
{
    return data.startsWith(pngSignature());
}

bool isPngChunkType(QByteArrayView type)
{
    return type.size() == 4 && std::all_of(type.begin(), type.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
}

qsizetype wholePngLength(QByteArrayView data)
{
    if (!data.startsWith(QByteArrayView(pngSignature())))
        return 0;
    qsizetype pos = pngSignature().size();
    while (data.size() - pos >= 12) {
        const quint32 length = qFromBigEndian<quint32>(data.data() + pos);
        const QByteArrayView type = data.sliced(pos + 4, 4);
        if (!isPngChunkType(type) || length > quint64(data.size() - pos - 12))
            return 0;
        pos += 12 + qsizetype(length);
        if (type == "IEND")
            return pos;
    }
    return 0;
}

QImage readPicture(QIODevice *device)
{
    const qint64 start = device->pos();
    QImage image = QImageReader(device).read();
    if (image.isNull() || device->isSequential())
        return image;
    // Decoded again into a blank picture of the size and format the first pass found.
    QImage blank(image.size(), image.format());
    if (blank.isNull())
        return image;
    blank.fill(0);
    const qint64 end = device->pos();
    device->seek(start);
    const bool again = QImageReader(device).read(&blank) && blank.size() == image.size();
    device->seek(end);
    return again ? blank : image;
}

Avatar::Avatar(const QPixmap &pixmap)
{
    if (pixmap.isNull())
        return;
    auto s = std::make_shared<State>();
    s->decoded = pixmap;
    s->decodeTried = true;
    state = std::move(s);
}

Avatar Avatar::fromEncoded(const QByteArray &data)
{
    Avatar avatar;
    if (!data.isEmpty()) {
        auto s = std::make_shared<State>();
        s->encoded = data;
        avatar.state = std::move(s);
    }
    return avatar;
}

QPixmap Avatar::pixmap() const
{
    if (!state)
        return {};
    if (!state->decodeTried) {
        state->decodeTried = true;
        QBuffer buffer;
        buffer.setData(state->encoded);
        buffer.open(QIODevice::ReadOnly);
        state->decoded = QPixmap::fromImage(readPicture(&buffer));
    }
    return state->decoded;
}

QByteArray Avatar::png() const
{
    if (!state)
        return {};
    // A picture that was decoded and failed is no picture, whatever its bytes say.
    const bool failed = state->decodeTried && state->decoded.isNull();
    const qsizetype whole = failed ? 0 : wholePngLength(state->encoded);
    if (whole == state->encoded.size() && whole > 0)
        return state->encoded;
    if (whole > 0) {
        if (state->png.isEmpty())
            state->png = state->encoded.left(whole);
        return state->png;
    }
    if (state->png.isEmpty()) {
        const QPixmap picture = pixmap();
        if (picture.isNull())
            return {};
        QBuffer buffer(&state->png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
    }
    return state->png;
}
