// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "icofile.h"

#include <QBuffer>
#include <QDataStream>
#include <QImage>

namespace {

// Each image's directory entry takes this many bytes after the 6-byte file header.
constexpr int entryHeaderSize = 16;

QByteArray pngEntry(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// BITMAPINFOHEADER, colour rows bottom-up in BGRA, then the 1-bit mask rows (set where the
// pixel is fully transparent), each row padded to four bytes.
QByteArray bitmapEntry(const QImage &source)
{
    // Converting to ARGB32 makes qAlpha and the colour getters read straight values, and each
    // 4-byte pixel row needs no padding.
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const int side = image.width();
    // The mask uses one bit per pixel, rounded up to whole 32-bit words; a side of 16 gives 4
    // bytes and 48 gives 8.
    const int maskStride = (side + 31) / 32 * 4;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // The height is given as twice the side because the colour rows and the mask rows are counted
    // together; the image-size field covers both.
    out << quint32(40) << qint32(side) << qint32(side * 2) << quint16(1) << quint16(32)
        << quint32(0) << quint32(side * side * 4 + maskStride * side) << qint32(0) << qint32(0)
        << quint32(0) << quint32(0);
    // Both the colour rows and the mask rows run from the last scan line to the first, since the
    // bitmap is stored bottom-up.
    for (int y = side - 1; y >= 0; --y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < side; ++x)
            out << quint8(qBlue(row[x])) << quint8(qGreen(row[x])) << quint8(qRed(row[x]))
                << quint8(qAlpha(row[x]));
    }
    for (int y = side - 1; y >= 0; --y) {
        QByteArray mask(maskStride, '\0');
        for (int x = 0; x < side; ++x) {
            // The leftmost pixel takes a byte's top bit; for example, x 9 sets bit 0x40 of byte 1.
            if (qAlpha(image.pixel(x, y)) == 0)
                mask[x / 8] = char(mask[x / 8] | (0x80 >> (x % 8)));
        }
        out.writeRawData(mask.constData(), int(mask.size()));
    }
    return bytes;
}

} // namespace

QByteArray icoFile(const QList<QImage> &images)
{
    QList<QByteArray> entries;
    for (const QImage &image : images)
        entries << (image.width() >= 256 ? pngEntry(image) : bitmapEntry(image));

    QByteArray file;
    QDataStream out(&file, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // The header holds a reserved zero, the icon type 1 and the image count.
    out << quint16(0) << quint16(1) << quint16(images.size());
    // The first image's data follows the header and the directory; four images give an offset of 6
    // + 64 = 70.
    quint32 offset = 6 + entryHeaderSize * quint32(images.size());
    for (qsizetype i = 0; i < images.size(); ++i) {
        // A side of 256 is written as 0: the field is one byte.
        const auto side = quint8(images[i].width() & 0xff);
        // Colour count and reserved are zero, there is one plane at 32 bits, then the entry's byte
        // size and its offset.
        out << side << side << quint8(0) << quint8(0) << quint16(1) << quint16(32)
            << quint32(entries[i].size()) << offset;
        // Offsets advance by each entry's size, so the data blocks must be written in the same
        // order as the directory.
        offset += quint32(entries[i].size());
    }
    for (const QByteArray &entry : entries)
        out.writeRawData(entry.constData(), int(entry.size()));
    return file;
}
