#include "net/avatar.h"

#include <QBuffer>
#include <QImageReader>

QByteArray pngSignature()
{
    return QByteArrayLiteral("\x89PNG\r\n\x1a\n");
}

bool isPng(const QByteArray &data)
{
    return data.startsWith(pngSignature());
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
    if (!state->encoded.isEmpty() && isPng(state->encoded))
        return state->encoded;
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
