#include "net/avatar.h"

#include <QBuffer>

QByteArray pngSignature()
{
    return QByteArrayLiteral("\x89PNG\r\n\x1a\n");
}

bool isPng(const QByteArray &data)
{
    return data.startsWith(pngSignature());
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
        state->decoded.loadFromData(state->encoded);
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
