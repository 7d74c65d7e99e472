// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

// The compositor's clipboard read through data control, against the real compositor of
// WAYLAND_DISPLAY with wl-copy as the other program; skipped where there is none (the sway
// desktop test runs it inside its session).
#include "mainwindow/waylandclipboard.h"

#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

class TestWaylandClipboard : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void noCompositor();
    void readsCopies_data();
    void readsCopies();
    void contentsWithoutText_data();
    void contentsWithoutText();
    void longContentsAreCut();

private:
    void copy(const QStringList &arguments, const QByteArray &data = {});

    std::unique_ptr<WaylandClipboard> clipboard;
    QString wlCopy;
};

void TestWaylandClipboard::initTestCase()
{
    wlCopy = QStandardPaths::findExecutable(QStringLiteral("wl-copy"));
    clipboard = WaylandClipboard::connectTo();
}

void TestWaylandClipboard::cleanupTestCase()
{
    if (clipboard && !wlCopy.isEmpty())
        QProcess::execute(wlCopy, { QStringLiteral("--clear") });
}

// Every test but noCompositor needs the compositor; a skip here skips the test.
void TestWaylandClipboard::init()
{
    if (qstrcmp(QTest::currentTestFunction(), "noCompositor") == 0)
        return;
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        QSKIP("no Wayland compositor (WAYLAND_DISPLAY is not set)");
    if (wlCopy.isEmpty())
        QSKIP("wl-copy is not installed");
    QVERIFY2(clipboard, "the compositor offers no data-control protocol");
    QVERIFY(clipboard->isConnected());
}

// wl-copy stays behind to serve what it copied; it returns once it has taken the clipboard.
void TestWaylandClipboard::copy(const QStringList &arguments, const QByteArray &data)
{
    QProcess process;
    process.start(wlCopy, arguments);
    QVERIFY(process.waitForStarted());
    process.write(data);
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished());
    QCOMPARE(process.exitCode(), 0);
}

void TestWaylandClipboard::noCompositor()
{
    QVERIFY(!WaylandClipboard::connectTo(QStringLiteral("quorvel-no-such-display")));
    const QByteArray saved = qgetenv("WAYLAND_DISPLAY");
    qunsetenv("WAYLAND_DISPLAY");
    // Never libwayland's own fallback, "wayland-0", outside a Wayland session.
    QVERIFY(!WaylandClipboard::connectTo());
    if (!saved.isEmpty())
        qputenv("WAYLAND_DISPLAY", saved);
}

void TestWaylandClipboard::readsCopies_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("text");
    QTest::newRow("link") << QStringList() << QStringLiteral("http://vk.com/id314");
    QTest::newRow("UTF-8") << QStringList() << QStringLiteral("Анна, id42 — «привет»");
    QTest::newRow("text/plain only")
        << QStringList { QStringLiteral("--type"), QStringLiteral("text/plain") }
        << QStringLiteral("profile.php?id=777");
    QTest::newRow("spaces and lines") << QStringList() << QStringLiteral(" 123 (Ann)\n2nd line\n");
}

void TestWaylandClipboard::readsCopies()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, text);
    copy(arguments, text.toUtf8());
    QTRY_COMPARE(clipboard->text(), text);
}

void TestWaylandClipboard::contentsWithoutText_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("picture") << QStringList { QStringLiteral("--type"), QStringLiteral("image/png") }
                             << QByteArray("\x89PNG\r\n\x1a\n", 8);
    QTest::newRow("emptied") << QStringList { QStringLiteral("--clear") } << QByteArray();
}

void TestWaylandClipboard::contentsWithoutText()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, data);
    copy({}, "id555");
    QTRY_COMPARE(clipboard->text(), QStringLiteral("id555"));
    QSignalSpy changed(clipboard.get(), &WaylandClipboard::textChanged);
    copy(arguments, data);
    QTRY_VERIFY(!changed.isEmpty());
    QCOMPARE(clipboard->text(), QString());
}

void TestWaylandClipboard::longContentsAreCut()
{
    const QByteArray huge(4 * WaylandClipboard::maxBytes, 'x');
    copy({}, huge);
    QTRY_COMPARE(clipboard->text().size(), WaylandClipboard::maxBytes);
    // Still reading after the cut: the next copy comes through.
    copy({}, "id9");
    QTRY_COMPARE(clipboard->text(), QStringLiteral("id9"));
}

QTEST_GUILESS_MAIN(TestWaylandClipboard)
#include "tst_waylandclipboard.moc"
