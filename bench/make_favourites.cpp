// Writes a favourites file of COUNT users with distinct 100 x 134 pictures, for start-up runs.
#include "favourites/favouritesfile.h"

#include <QGuiApplication>
#include <QPainter>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fputs("usage: make_favourites FILE COUNT\n", stderr);
        return 2;
    }
    const int count = QByteArray(argv[2]).toInt();
    QStringList ids;
    QHash<QString, QString> names;
    QHash<QString, Avatar> avatars;
    for (int i = 0; i < count; ++i) {
        QPixmap picture(100, 134);
        picture.fill(QColor::fromHsv(i % 360, 120 + i % 100, 200));
        QPainter(&picture).drawText(10, 60, QString::number(i));
        const QString id = QString::number(100000 + i);
        ids << id;
        names.insert(id, QStringLiteral("User number %1").arg(i));
        avatars.insert(id, picture);
    }
    QString error;
    if (!saveFavouritesFile(QString::fromLocal8Bit(argv[1]), ids, names, avatars, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
