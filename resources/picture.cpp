#include "resources/picture.h"

#include <QGuiApplication>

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
