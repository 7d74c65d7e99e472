// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

// The official API's stand-in for the live end-to-end run: user 1 with a Cyrillic name, online,
// and a JPEG photo, as the API serves them. Makes a test authority and a token file in the
// given folder, prints "fixture API-BASE CA-FILE TOKEN-FILE" and serves until SIGINT or SIGTERM.
#include "apifixture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonObject>
#include <QPainter>

#include <csignal>
#include <cstdio>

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
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    sigset_t quit;
    sigemptyset(&quit);
    sigaddset(&quit, SIGINT);
    sigaddset(&quit, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &quit, nullptr);

    const QDir folder(QString::fromLocal8Bit(argv[1]));
    TestAuthority authority;
    const QByteArray token = "e2e-token";
    QFile tokenFile(folder.filePath("token"));
    if (!TestAuthority::make(folder.path(), &authority) || !tokenFile.open(QIODevice::WriteOnly)
        || tokenFile.write(token) < 0
        || !tokenFile.setPermissions(QFile::ReadOwner | QFile::WriteOwner)) {
        std::fprintf(stderr, "cannot make the authority or the token file in %s\n", argv[1]);
        return 1;
    }
    tokenFile.close();
    ApiFixture api(authority, token);
    if (!api.start())
        return 1;
    api.addPhoto("face", jpegPhoto(), "image/jpeg");
    api.addUser({ { "id", 1 }, { "first_name", QStringLiteral("Павел") },
        { "last_name", QStringLiteral("Дуров") }, { "online", 1 },
        { "photo_100", api.photoUrl("face") } });
    std::printf("fixture %s %s %s\n", qPrintable(api.apiBase()), qPrintable(authority.caFile),
        qPrintable(tokenFile.fileName()));
    std::fflush(stdout);
    int signal = 0;
    sigwait(&quit, &signal);
    return 0;
}
