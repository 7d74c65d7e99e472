// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QImage>
#include <QPixmap>

#include <memory>

// A user's picture. Pictures read from a favourites file stay encoded until something
// shows them, so a list of thousands of users starts as fast as an empty one.
class Avatar {
public:
    Avatar() = default;
    Avatar(const QPixmap &pixmap); // NOLINT: a decoded picture is an avatar as it stands
    static Avatar fromEncoded(const QByteArray &data);

    // Null when there is no picture, or when the stored bytes do not decode.
    bool isNull() const { return pixmap().isNull(); }
    // Null without decoding anything: true only when there is nothing at all.
    bool isEmpty() const { return !state; }
    QPixmap pixmap() const;
    // The picture as one whole PNG, as the favourites file holds it: received bytes are
    // cut at IEND, another format or a PNG that did not decode is encoded again. Empty
    // when there is no picture.
    QByteArray png() const;

private:
    struct State {
        QByteArray encoded;
        mutable QByteArray png;
        mutable QPixmap decoded;
        mutable bool decodeTried = false;
    };
    std::shared_ptr<const State> state;
};

// Reads one picture in any format Qt knows from the device's position, leaving the device
// where the image reader stopped. Qt's readers report success for a picture cut short and
// leave the rows it lacks as they found the memory (a BMP shows whatever an earlier
// allocation held there); those rows come out blank.
QImage readPicture(QIODevice *device);

QByteArray pngSignature();
// True when the bytes begin with the PNG signature.
bool isPng(const QByteArray &data);
// A chunk type is four ASCII letters; anything else is not part of a PNG.
bool isPngChunkType(QByteArrayView type);
// The length of the one PNG image the bytes begin with, signature through IEND; 0 when
// they do not begin with a whole one.
qsizetype wholePngLength(QByteArrayView data);
