// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "about/aboutwidget.h"
#include "mainwindow/quorvel.h"
#include "resources/picture.h"
#include "testsupport/tempconfig.h"
#include "userinfo/userinfowidget.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <thread>

namespace {

// True when the icon holds a picture at twice the size of another, not only the plain one.
bool hasDoubleDensity(const QIcon &icon)
{
    const QList<QSize> sizes = icon.availableSizes();
    return std::any_of(
        sizes.cbegin(), sizes.cend(), [&](QSize size) { return sizes.contains(size * 2); });
}

QImage argb(const QImage &image)
{
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class TestHighDensity : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void pictureFitsDensity_data();
    void pictureFitsDensity();
    void pictureWithoutDenseFile();
    void preparedPictures_data();
    void preparedPictures();
    void mainWindow();
    void aboutAndInfoWindows();
};

void TestHighDensity::initTestCase()
{
    QCOMPARE(qApp->devicePixelRatio(), 2.0);
}

void TestHighDensity::pictureFitsDensity_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QSize>("pixels");
    QTest::newRow("100 %") << 1.0 << QSize(293, 337);
    QTest::newRow("125 %") << 1.25 << QSize(366, 421);
    QTest::newRow("150 %") << 1.5 << QSize(440, 506);
    QTest::newRow("200 %") << 2.0 << QSize(586, 674);
    QTest::newRow("300 %") << 3.0 << QSize(879, 1011);
}

void TestHighDensity::pictureFitsDensity()
{
    QFETCH(qreal, ratio);
    QFETCH(QSize, pixels);
    const QPixmap picture = loadPicture(QStringLiteral(":/images/vkframe.png"), ratio);
    QCOMPARE(picture.size(), pixels);
    QCOMPARE(picture.devicePixelRatio(), ratio);
    // Drawn at the picture's own size in logical pixels, give or take rounding.
    const QSizeF logical = picture.deviceIndependentSize();
    QVERIFY(qAbs(logical.width() - 293) < 0.5 && qAbs(logical.height() - 337) < 0.5);
    if (ratio == 1.0)
        QCOMPARE(argb(picture.toImage()), argb(QImage(QStringLiteral(":/images/vkframe.png"))));
    if (ratio == 2.0)
        QCOMPARE(argb(picture.toImage()), argb(QImage(QStringLiteral(":/images/vkframe@2x.png"))));
}

void TestHighDensity::pictureWithoutDenseFile()
{
    QTemporaryDir folder;
    QImage plain(10, 12, QImage::Format_ARGB32);
    plain.fill(Qt::red);
    const QString path = folder.filePath(QStringLiteral("plain.png"));
    QVERIFY(plain.save(path));

    const QPixmap picture = loadPicture(path);
    QCOMPARE(picture.size(), QSize(10, 12));
    QCOMPARE(picture.devicePixelRatio(), 1.0);
    QVERIFY(loadPicture(folder.filePath(QStringLiteral("missing.png"))).isNull());
}

void TestHighDensity::preparedPictures_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QString>("dense");
    QTest::newRow("100 %") << 1.0 << QString();
    QTest::newRow("200 %") << 2.0 << QStringLiteral(":/images/vkframe@2x.png");
}

// Pictures decoded ahead on another thread are the files' own, taken once; where the density
// asks for the "@2x" file, that is still what is shown.
void TestHighDensity::preparedPictures()
{
    QFETCH(qreal, ratio);
    QFETCH(QString, dense);
    const QString frame = QStringLiteral(":/images/vkframe.png");
    const QString icon = QStringLiteral(":/images/btn_notes.png");
    std::thread([&] {
        preparePictures({ frame, icon, QStringLiteral(":/images/none.png") });
    }).join();
    const QImage expected = argb(QImage(dense.isEmpty() ? frame : dense));
    QCOMPARE(argb(loadPicture(frame, ratio).toImage()), expected);
    QCOMPARE(argb(loadPicture(frame, ratio).toImage()), expected);
    // The application runs at 200 %: its icons keep their "@2x" pictures.
    QVERIFY(hasDoubleDensity(loadIcon(icon)));
}

void TestHighDensity::mainWindow()
{
    TempConfig config;
    quorvel::setWorkingListFolder(config.path());
    quorvel window(ServiceHosts::fromBuild());
    QCOMPARE(window.size(), QSize(293, 337));

    const QPixmap back = window.findChild<QLabel *>(QStringLiteral("lBack"))->pixmap();
    QCOMPARE(back.devicePixelRatio(), 2.0);
    QCOMPARE(back.deviceIndependentSize(), QSizeF(293, 337));

    const auto buttons = window.findChildren<QAbstractButton *>();
    QVERIFY(buttons.size() >= 20);
    for (const QAbstractButton *button : buttons) {
        if (!button->icon().isNull())
            QVERIFY2(hasDoubleDensity(button->icon()), qPrintable(button->objectName()));
    }
    const auto *tray = window.findChild<QSystemTrayIcon *>();
    QVERIFY(tray);
    QVERIFY(hasDoubleDensity(tray->icon()));
    for (const QAction *action : window.findChildren<QAction *>()) {
        if (!action->icon().isNull())
            QVERIFY2(hasDoubleDensity(action->icon()), qPrintable(action->text()));
    }
}

void TestHighDensity::aboutAndInfoWindows()
{
    AboutWidget about;
    QCOMPARE(about.size(), QSize(431, 300));
    const QPixmap splash = about.findChild<QLabel *>(QStringLiteral("label"))->pixmap();
    QCOMPARE(splash.devicePixelRatio(), 2.0);
    QCOMPARE(splash.deviceIndependentSize(), QSizeF(431, 300));

    UserInfoWidget info(ServiceHosts::fromBuild());
    info.show(); // a hidden info window lays itself out when shown
    const auto *photo = info.findChild<QLabel *>(QStringLiteral("lPix"));
    QCOMPARE(photo->pixmap().devicePixelRatio(), 2.0);
    QCOMPARE(photo->height(), 134);
}

QTEST_MAIN(TestHighDensity)
#include "tst_highdensity.moc"
