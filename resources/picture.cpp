// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "resources/picture.h"

#include <QGuiApplication>
#include <QHash>

namespace {

QString doubleDensityName(const QString &path)
{
    QString name = path;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return name.insert(dot < 0 ? name.size() : dot, QLatin1String("@2x"));
}

} // namespace

QPixmap loadPicture(const QString &path, qreal devicePixelRatio)
{
    const QPixmap plain(path);
    if (devicePixelRatio <= 1 || plain.isNull())
        return plain;
    QPixmap dense(doubleDensityName(path));
    if (dense.isNull())
        return plain;
    dense.setDevicePixelRatio(2);
    if (qFuzzyCompare(devicePixelRatio, 2))
        return dense;
    QPixmap fitted = dense.scaled((QSizeF(plain.size()) * devicePixelRatio).toSize(),
        Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    fitted.setDevicePixelRatio(devicePixelRatio);
    return fitted;
}

QPixmap loadPicture(const QString &path)
{
    return loadPicture(path, qApp->devicePixelRatio());
}

QIcon loadIcon(const QString &path)
{
    // Icons are made on the GUI thread only. The density is part of the key: an icon made
    // for one finds its "@2x" file or not.
    static QHash<QString, QIcon> made;
    const qreal ratio = qApp->devicePixelRatio();
    const QString key = ratio > 1 ? path + QLatin1Char(' ') + QString::number(ratio) : path;
    const auto known = made.constFind(key);
    if (known != made.cend())
        return *known;
    return *made.insert(key, QIcon(path));
}
