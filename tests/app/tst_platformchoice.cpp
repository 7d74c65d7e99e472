// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/platformchoice.h"

#include <QTest>

class TestPlatformChoice : public QObject {
    Q_OBJECT

private slots:
    void choice_data();
    void choice();
    void argumentsForApplication();
};

void TestPlatformChoice::choice_data()
{
    QTest::addColumn<QByteArray>("wayland");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("qpa");
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<QByteArray>("expected");

    const QByteArrayList plain { "quorvel" };
    const QByteArray xcb("xcb;wayland");
    QTest::newRow("Wayland with XWayland")
        << QByteArray("wayland-0") << QByteArray(":0") << QByteArray() << plain << xcb;
    QTest::newRow("other arguments kept")
        << QByteArray("wayland-1") << QByteArray(":1") << QByteArray()
        << QByteArrayList { "quorvel", "-style", "fusion" } << xcb;
    QTest::newRow("Wayland without XWayland")
        << QByteArray("wayland-0") << QByteArray() << QByteArray() << plain << QByteArray();
    QTest::newRow("X11 session") << QByteArray() << QByteArray(":0") << QByteArray() << plain
                                 << QByteArray();
    QTest::newRow("no display at all")
        << QByteArray() << QByteArray() << QByteArray() << plain << QByteArray();
    QTest::newRow("QT_QPA_PLATFORM set") << QByteArray("wayland-0") << QByteArray(":0")
                                         << QByteArray("wayland") << plain << QByteArray();
    QTest::newRow("QT_QPA_PLATFORM empty counts as unset")
        << QByteArray("wayland-0") << QByteArray(":0") << QByteArray("") << plain << xcb;
    QTest::newRow("-platform given")
        << QByteArray("wayland-0") << QByteArray(":0") << QByteArray()
        << QByteArrayList { "quorvel", "-platform", "wayland" } << QByteArray();
    QTest::newRow("--platform given")
        << QByteArray("wayland-0") << QByteArray(":0") << QByteArray()
        << QByteArrayList { "quorvel", "--platform", "wayland" } << QByteArray();
    // The program's own name is no option, whatever it is.
    QTest::newRow("program named -platform")
        << QByteArray("wayland-0") << QByteArray(":0") << QByteArray()
        << QByteArrayList { "-platform" } << xcb;
}

void TestPlatformChoice::choice()
{
    QFETCH(QByteArray, wayland);
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, qpa);
    QFETCH(QByteArrayList, arguments);
    QFETCH(QByteArray, expected);
    QCOMPARE(preferredPlatform({ wayland, display, qpa, arguments }), expected);
}

void TestPlatformChoice::argumentsForApplication()
{
    char name[] = "quorvel";
    char style[] = "-style";
    char fusion[] = "fusion";
    char *argv[] = { name, style, fusion, nullptr };

    qputenv("WAYLAND_DISPLAY", "wayland-0");
    qputenv("DISPLAY", ":0");
    qunsetenv("QT_QPA_PLATFORM");
    {
        ApplicationArguments arguments(3, argv);
        QCOMPARE(arguments.count(), 5);
        QByteArrayList seen;
        for (int i = 0; i < arguments.count(); ++i)
            seen << arguments.values()[i];
        QCOMPARE(
            seen, QByteArrayList({ "quorvel", "-platform", "xcb;wayland", "-style", "fusion" }));
        QCOMPARE(arguments.values()[5], nullptr);
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ApplicationArguments untouched(3, argv);
    QCOMPARE(untouched.count(), 3);
    QCOMPARE(untouched.values()[0], name);
    QCOMPARE(untouched.values()[2], fusion);
    QCOMPARE(untouched.values()[3], nullptr);
}

QTEST_GUILESS_MAIN(TestPlatformChoice)
#include "tst_platformchoice.moc"
