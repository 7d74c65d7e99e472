// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "icofile.h"
#include "pictures.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

namespace {

// The app icon's sizes for the desktop's icon theme, and those the Windows icon carries.
constexpr int themeIconSizes[] = { 16, 22, 24, 32, 48, 64, 128, 256 };
// The .ico entries follow this order, largest first.
constexpr int windowsIconSizes[] = { 256, 48, 32, 16 };
// paintAppIcon draws in these 64-unit coordinates, and appIcon scales them to each requested side.
constexpr QSize appIconDesign(64, 64);

QImage render(void (*paint)(QPainter &), QSize pixels, qreal scale)
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage's pixels are not initialised, so the image is cleared to transparent before
    // painting.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(
        QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // The scale maps design units to pixels: 2 for @2x files, and side over 64 for icons, for
    // example 16 / 64 = 0.25.
    painter.scale(scale, scale);
    paint(painter);
    // The painter is ended before the conversion so all drawing has reached the image.
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

QImage appIcon(int side)
{
    return render(paintAppIcon, QSize(side, side), qreal(side) / appIconDesign.width());
}

bool save(const QImage &image, const QString &path)
{
    if (image.save(path, "PNG"))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

bool writePicture(const QDir &folder, const Picture &picture, int scale)
{
    QString name = QString::fromLatin1(picture.fileName);
    if (scale != 1)
        name.insert(name.lastIndexOf(QLatin1Char('.')), QStringLiteral("@%1x").arg(scale));
    return save(render(picture.paint, picture.size * scale, scale), folder.filePath(name));
}

bool writeIcons(const QDir &folder)
{
    bool ok = true;
    for (int side : themeIconSizes)
        ok = save(appIcon(side), folder.filePath(QStringLiteral("quorvel-%1.png").arg(side))) && ok;

    QList<QImage> images;
    for (int side : windowsIconSizes)
        images << appIcon(side);
    QFile ico(folder.filePath(QStringLiteral("quorvel.ico")));
    // write returns -1 on error, and flush has to succeed too, before the icon counts as written.
    if (ico.open(QIODevice::WriteOnly) && ico.write(icoFile(images)) >= 0 && ico.flush())
        return ok;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(ico.fileName()));
    return false;
}

bool makeFolder(const QString &path)
{
    // mkpath with "." creates the folder and any missing parents, and it also succeeds when the
    // folder already exists.
    if (QDir(path).mkpath(QStringLiteral(".")))
        return true;
    std::fprintf(stderr, "cannot create %s\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    // Painting text into a QImage needs a QGuiApplication instance.
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // arguments() includes the program name, so exactly two folders are expected; bad usage exits
    // with 2, and any write failure with 1.
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: quorvel-imagegen IMAGES-FOLDER ICONS-FOLDER\n");
        return 2;
    }
    if (!makeFolder(args.at(1)) || !makeFolder(args.at(2)))
        return 1;
    const QDir images(args.at(1));
    bool ok = true;
    for (const Picture &picture : pictures())
        ok = writePicture(images, picture, 1) && writePicture(images, picture, 2) && ok;
    ok = writeIcons(QDir(args.at(2))) && ok;
    return ok ? 0 : 1;
}
