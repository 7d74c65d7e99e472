// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

// Draws a simple portrait for every user of a data folder's users.txt into its avatars/
// folder, and the "no photo" picture. The drawing depends only on the user ID, so running
// it again gives the same pictures.
#include "services/users/demo/datafiles.h"
#include "services/users/demo/servicedata.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

quint32 fnv1a(const QByteArray &bytes)
{
    quint32 hash = 2166136261u;
    for (const char c : bytes)
        hash = (hash ^ quint8(c)) * 16777619u;
    return hash;
}

struct Look {
    QColor skyTop, skyBottom, skin, hair, shirt;
    int hairStyle;
};

Look lookFor(const QString &id)
{
    static const QColor skies[]
        = { "#4f7cac", "#6a994e", "#bc4749", "#7b2cbf", "#e09f3e", "#2a9d8f" };
    static const QColor skins[] = { "#f1c27d", "#e0ac69", "#c68642", "#8d5524", "#ffdbac" };
    static const QColor hairs[]
        = { "#2b1b17", "#6f4e37", "#d4a017", "#a52a2a", "#888888", "#111111" };
    static const QColor shirts[]
        = { "#264653", "#e76f51", "#457b9d", "#f4a261", "#3a5a40", "#9d0208" };
    const quint32 h = fnv1a(id.toUtf8());
    const QColor sky = skies[h % 6];
    return { sky.lighter(140), sky, skins[(h >> 4) % 5], hairs[(h >> 8) % 6], shirts[(h >> 12) % 6],
        int((h >> 16) % 3) };
}

void drawPortrait(QPainter &p, const QSizeF &size, const Look &look)
{
    const qreal w = size.width();
    const qreal h = size.height();
    const qreal head = qMin(w * 0.46, h * 0.36);
    const QPointF centre(w / 2, h * 0.42);
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, look.skyTop);
    sky.setColorAt(1, look.skyBottom);
    p.fillRect(QRectF(QPointF(0, 0), size), sky);

    p.setPen(Qt::NoPen);
    p.setBrush(look.shirt);
    p.drawEllipse(QRectF(w * 0.08, h * 0.74, w * 0.84, h * 0.6));
    p.setBrush(look.skin.darker(110));
    p.drawRect(
        QRectF(centre.x() - head * 0.18, centre.y() + head * 0.35, head * 0.36, head * 0.45));

    p.setBrush(look.hair);
    if (look.hairStyle == 1) // long hair falls behind the head
        p.drawRoundedRect(
            QRectF(centre.x() - head * 0.62, centre.y() - head * 0.6, head * 1.24, head * 1.35),
            head * 0.4, head * 0.4);
    p.setBrush(look.skin);
    p.drawEllipse(centre, head / 2, head * 0.58);
    p.setBrush(look.hair);
    const QRectF crown(centre.x() - head * 0.54, centre.y() - head * 0.66, head * 1.08, head * 0.8);
    p.drawChord(crown, 0, look.hairStyle == 2 ? 180 * 16 : 200 * 16);

    p.setBrush(QColor("#222222"));
    const qreal eye = qMax(1.5, head * 0.06);
    p.drawEllipse(QPointF(centre.x() - head * 0.18, centre.y() + head * 0.02), eye, eye);
    p.drawEllipse(QPointF(centre.x() + head * 0.18, centre.y() + head * 0.02), eye, eye);
    p.setPen(QPen(QColor("#7a3b2e"), qMax(1.0, head * 0.04), Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(centre.x() - head * 0.2, centre.y() + head * 0.05, head * 0.4, head * 0.3),
        200 * 16, 140 * 16);
}

void drawNoPhoto(QPainter &p, const QSizeF &size)
{
    p.fillRect(QRectF(QPointF(0, 0), size), QColor("#e4e8ec"));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#b8c2cc"));
    const qreal w = size.width();
    const qreal h = size.height();
    p.drawEllipse(QPointF(w / 2, h * 0.4), w * 0.2, w * 0.22);
    p.drawEllipse(QRectF(w * 0.16, h * 0.62, w * 0.68, h * 0.6));
}

bool save(const QString &path, const QSize &size, const std::function<void(QPainter &)> &draw)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    painter.end();
    if (image.save(path, "PNG"))
        return true;
    std::fprintf(stderr, "quorvel-avatargen: cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (app.arguments().size() != 2) {
        std::fprintf(stderr, "usage: quorvel-avatargen DATA-FOLDER\n");
        return 2;
    }
    const QString folder = app.arguments().at(1);
    QFile file(folder + QStringLiteral("/users.txt"));
    QString error;
    const std::optional<QList<ServiceUser>> users
        = file.open(QIODevice::ReadOnly) ? DataFiles::readUsers(&file, &error) : std::nullopt;
    if (!users) {
        std::fprintf(stderr, "quorvel-avatargen: %s: %s\n", qPrintable(file.fileName()),
            qPrintable(error.isEmpty() ? file.errorString() : error));
        return 1;
    }
    const QString avatars = folder + QStringLiteral("/avatars/");
    bool ok = save(avatars + ServiceData::noPhotoFile, QSize(100, 134),
        [](QPainter &p) { drawNoPhoto(p, QSizeF(100, 134)); });
    for (const ServiceUser &user : *users) {
        if (user.avatarFile.isEmpty())
            continue;
        const Look look = lookFor(user.id);
        ok = save(avatars + user.avatarFile, user.avatarSize, [&](QPainter &p) {
            drawPortrait(p, QSizeF(user.avatarSize), look);
        }) && ok;
    }
    return ok ? 0 : 1;
}
