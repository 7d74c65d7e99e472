// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "net/avatar.h"

#include <QHash>
#include <QPainter>
#include <QStringList>

// Favourites for the benchmarks: `count` users, each with a 100 x 134 picture of its own (as
// real avatars are), held as PNG bytes the way a loaded list holds them.
struct SampleFavourites
{
    QStringList ids;
    QHash<QString, QString> names;
    QHash<QString, Avatar> avatars;

    explicit SampleFavourites(int count)
    {
        for (int i = 0; i < count; ++i) {
            QPixmap picture(100, 134);
            picture.fill(QColor::fromHsv(i % 360, 120 + i % 100, 200));
            QPainter(&picture).drawText(10, 60, QString::number(i));
            const QString id = QString::number(100000 + i);
            ids << id;
            names.insert(id, QStringLiteral("User number %1").arg(i));
            avatars.insert(id, Avatar::fromEncoded(Avatar(picture).png()));
        }
    }
};
