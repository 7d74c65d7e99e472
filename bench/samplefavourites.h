// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "net/avatar.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QStringList>

#include <cmath>

// Favourites for the benchmarks: `count` users, each with a 100 x 134 picture of its own (as
// real avatars are), held as PNG bytes the way a loaded list holds them. Plain pictures are
// flat colour and a number (about 1 KB); photo-like ones are smooth shading with hard edges
// and grain, which the PNG writer cannot squeeze much, like the 20-40 KB of a real photo.
struct SampleFavourites {
    enum Kind { Plain, Photo };

    QStringList ids;
    QHash<QString, QString> names;
    QHash<QString, Avatar> avatars;

    explicit SampleFavourites(int count, Kind kind = Plain)
    {
        for (int i = 0; i < count; ++i) {
            const QString id = QString::number(100000 + i);
            ids << id;
            names.insert(id, QStringLiteral("User number %1").arg(i));
            const QImage picture = kind == Photo ? photo(i) : plain(i);
            avatars.insert(id, Avatar::fromEncoded(Avatar(QPixmap::fromImage(picture)).stored()));
        }
    }

    static QImage plain(int i)
    {
        QImage picture(100, 134, QImage::Format_RGB32);
        picture.fill(QColor::fromHsv(i % 360, 120 + i % 100, 200));
        QPainter(&picture).drawText(10, 60, QString::number(i));
        return picture;
    }

    static QImage photo(int i)
    {
        QRandomGenerator random(quint32(i) + 1);
        QImage picture(100, 134, QImage::Format_RGB32);
        // Smooth light over the whole picture, in each user's own colours.
        const double phase[3]
            = { random.bounded(6.28), random.bounded(6.28), random.bounded(6.28) };
        const double scale = 0.03 + random.bounded(0.05);
        for (int y = 0; y < picture.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x) {
                int c[3];
                for (int k = 0; k < 3; ++k) {
                    const double wave
                        = std::sin(x * scale + phase[k]) * std::cos(y * scale * 0.7 + phase[k] * 2);
                    c[k] = int(128 + 90 * wave);
                }
                line[x] = qRgb(c[0], c[1], c[2]);
            }
        }
        // Hard edges: a head and shoulders, and a few shapes behind.
        {
            QPainter painter(&picture);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            for (int n = 0; n < 3; ++n) {
                painter.setBrush(QColor::fromHsv(
                    random.bounded(360), 80 + random.bounded(120), 60 + random.bounded(160)));
                painter.drawRect(random.bounded(100), random.bounded(134), 20 + random.bounded(60),
                    20 + random.bounded(60));
            }
            painter.setBrush(QColor::fromHsv(random.bounded(360), 100, 120));
            painter.drawEllipse(QRectF(15, 80, 70, 80));
            painter.setBrush(QColor::fromHsv(20 + random.bounded(20), 90, 200));
            painter.drawEllipse(QRectF(30, 25, 40, 52));
        }
        // Grain, as a camera leaves it.
        for (int y = 0; y < picture.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x) {
                const int g = int(random.bounded(41)) - 20;
                const QRgb p = line[x];
                line[x] = qRgb(qBound(0, qRed(p) + g, 255),
                    qBound(0, qGreen(p) + g + int(random.bounded(11)) - 5, 255),
                    qBound(0, qBlue(p) + g + int(random.bounded(11)) - 5, 255));
            }
        }
        return picture;
    }
};
