// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

// Writes a favourites file of COUNT users with distinct 100 x 134 pictures, for start-up runs.
#include "favourites/favouritesfile.h"
#include "samplefavourites.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fputs("usage: make_favourites FILE COUNT\n", stderr);
        return 2;
    }
    const SampleFavourites sample(QByteArray(argv[2]).toInt());
    QString error;
    if (!saveFavouritesFile(QString::fromLocal8Bit(argv[1]), sample.ids, sample.names,
                            sample.avatars, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
