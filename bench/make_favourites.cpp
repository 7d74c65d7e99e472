// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

// Writes a favourites file of COUNT users with distinct 100 x 134 pictures, for start-up runs:
// flat ones of about 1 KB, or with "photo" photo-like ones of 25-40 KB. With "hugejpeg", every
// user has the same 332-byte JPEG that declares 5700 x 5700 pixels instead.
#include "../tests/testsupport/hostilepictures.h"
#include "favourites/favouritesfile.h"
#include "samplefavourites.h"

#include <QDataStream>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>

namespace {

// Written byte by byte: a save of the program's own would leave such pictures out.
int writeHugeJpegs(const QString &fileName, int count)
{
    const QByteArray jpeg = HostilePictures::jpegDeclaring({ 5700, 5700 });
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "%s\n", qPrintable(file.errorString()));
        return 1;
    }
    QDataStream out(&file);
    out << QStringLiteral("Nadrix1");
    for (int i = 0; i < count; ++i) {
        out << QString::number(100000 + i) << QStringLiteral("User number %1").arg(i) << qint32(1);
        out.writeRawData(jpeg.constData(), int(jpeg.size()));
    }
    return out.status() == QDataStream::Ok ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QByteArray kind = argc == 4 ? QByteArray(argv[3]) : QByteArray();
    const bool photo = kind == "photo";
    if (argc != 3 && !photo && kind != "hugejpeg") {
        std::fputs("usage: make_favourites FILE COUNT [photo|hugejpeg]\n", stderr);
        return 2;
    }
    if (kind == "hugejpeg")
        return writeHugeJpegs(QString::fromLocal8Bit(argv[1]), QByteArray(argv[2]).toInt());
    const SampleFavourites sample(
        QByteArray(argv[2]).toInt(), photo ? SampleFavourites::Photo : SampleFavourites::Plain);
    QString error;
    if (!saveFavouritesFile(
            QString::fromLocal8Bit(argv[1]), sample.ids, sample.names, sample.avatars, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
