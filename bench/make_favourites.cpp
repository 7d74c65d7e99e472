// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

// Writes a favourites file of COUNT users with distinct 100 x 134 pictures, for start-up runs:
// flat ones of about 1 KB, or with "photo" photo-like ones of 25-40 KB.
#include "favourites/favouritesfile.h"
#include "samplefavourites.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const bool photo = argc == 4 && QByteArray(argv[3]) == "photo";
    if (argc != 3 && !photo) {
        std::fputs("usage: make_favourites FILE COUNT [photo]\n", stderr);
        return 2;
    }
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
