// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "resources/picture.h"

#include <QGuiApplication>
#include <QHash>
#include <QImage>

#include <mutex>

namespace {

QString doubleDensityName(const QString &path)
{
    QString name = path;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return name.insert(dot < 0 ? name.size() : dot, QLatin1String("@2x"));
}

std::mutex preparedMutex;

QHash<QString, QImage> &preparedPictures()
{
    static QHash<QString, QImage> pictures;
    return pictures;
}

// The picture decoded ahead for the path, once; a null one when there is none.
QImage takePrepared(const QString &path)
{
    const std::lock_guard lock(preparedMutex);
    return preparedPictures().take(path);
}

} // namespace

void preparePictures(const QStringList &paths)
{
    for (const QString &path : paths) {
        QImage picture(path);
        if (picture.isNull())
            continue;
        const std::lock_guard lock(preparedMutex);
        preparedPictures().insert(path, std::move(picture));
    }
}

QPixmap loadPicture(const QString &path, qreal devicePixelRatio)
{
    QImage prepared = takePrepared(path);
    const QPixmap plain
        = prepared.isNull() ? QPixmap(path) : QPixmap::fromImage(std::move(prepared));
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
    QImage prepared = takePrepared(path);
    // At density 1 an icon made from its file holds just that picture, as this one does.
    if (ratio <= 1 && !prepared.isNull())
        return *made.insert(key, QIcon(QPixmap::fromImage(std::move(prepared))));
    return *made.insert(key, QIcon(path));
}
