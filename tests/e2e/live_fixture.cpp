// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

// The official API's stand-in for the live end-to-end run: user 1 with a Cyrillic name, online,
// and a JPEG photo, as the API serves them.
#include "apifixture.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QJsonObject>
#include <QPainter>

namespace {

QByteArray jpegPhoto()
{
    QImage image(100, 134, QImage::Format_RGB32);
    image.fill(QColor(70, 110, 160));
    QPainter painter(&image);
    painter.setBrush(QColor(240, 200, 170));
    painter.drawEllipse(25, 20, 50, 60);
    painter.end();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return buffer.data();
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    return runFixtureProcess(argc, argv, [](ApiFixture &api) {
        api.addPhoto("face", jpegPhoto(), "image/jpeg");
        api.addUser({ { "id", 1 }, { "first_name", QStringLiteral("Павел") },
            { "last_name", QStringLiteral("Дуров") }, { "online", 1 },
            { "photo_100", api.photoUrl("face") } });
    });
}
