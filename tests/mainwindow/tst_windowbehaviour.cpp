#include "mainwindow/quorvel.h"
#include "testsupport/tempconfig.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>
#include <QTreeWidget>

#include <memory>

class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    void openUrl(const QUrl &url) { urls.append(url); }
};

class TestWindowBehaviour : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void storedPositionIsClamped_data();
    void storedPositionIsClamped();
    void positionSurvivesRestart();
    void mouseFilter_data();
    void mouseFilter();
    void dragStopsAtLeftEdge();
    void closeRequestHidesToTray();
    void closeButton_data();
    void closeButton();
    void helpPage_data();
    void helpPage();
    void aboutMenuIsRebuilt();
    void favouritesFontFromStore();

private:
    void writeSettings(const QVariantMap &values);
    bool sendMouse(QWidget *target, QEvent::Type type, QPoint local, Qt::MouseButton button);

    std::unique_ptr<TempConfig> config;
    UrlCatcher catcher;
};

void TestWindowBehaviour::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral("No matching signal")));
    config = std::make_unique<TempConfig>();
    quorvel::setWorkingListFolder(config->path());
    catcher.urls.clear();
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "openUrl");
}

void TestWindowBehaviour::cleanup()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    config.reset();
}

void TestWindowBehaviour::writeSettings(const QVariantMap &values)
{
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, "nadrix", "quorvel");
    for (auto it = values.begin(); it != values.end(); ++it)
        store.setValue(it.key(), it.value());
}

bool TestWindowBehaviour::sendMouse(QWidget *target, QEvent::Type type, QPoint local,
                                    Qt::MouseButton button)
{
    // A move carries the held button in buttons(), as during a real drag.
    const QPoint global = target->mapToGlobal(local);
    const bool move = type == QEvent::MouseMove;
    QMouseEvent event(type, local, local, global, move ? Qt::NoButton : button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button),
                      Qt::NoModifier);
    QApplication::sendEvent(target, &event);
    return event.isAccepted();
}

void TestWindowBehaviour::storedPositionIsClamped_data()
{
    // The offscreen screen's available area is 800 x 800.
    QTest::addColumn<QVariant>("x");
    QTest::addColumn<QVariant>("y");
    QTest::addColumn<QPoint>("pos");
    QTest::newRow("fresh store") << QVariant() << QVariant() << QPoint(300, 200);
    QTest::newRow("left edge at the width") << QVariant(800) << QVariant(10) << QPoint(800, 10);
    QTest::newRow("one past the width") << QVariant(801) << QVariant(10) << QPoint(507, 10);
    QTest::newRow("negative") << QVariant(-40) << QVariant(-1) << QPoint(0, 0);
    QTest::newRow("below the area") << QVariant(5) << QVariant(5000) << QPoint(5, 463);
    QTest::newRow("not numbers") << QVariant("left") << QVariant("top") << QPoint(0, 0);
}

void TestWindowBehaviour::storedPositionIsClamped()
{
    QFETCH(QVariant, x);
    QFETCH(QVariant, y);
    QFETCH(QPoint, pos);
    QVariantMap values;
    if (x.isValid())
        values = {{"X", x}, {"Y", y}};
    writeSettings(values);
    {
        quorvel window;
        QCOMPARE(window.pos(), pos);
    }
    // What is written back at exit is the clamped position.
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, "nadrix", "quorvel");
    QCOMPARE(QPoint(store.value("X").toInt(), store.value("Y").toInt()), pos);
}

void TestWindowBehaviour::positionSurvivesRestart()
{
    {
        quorvel window;
        auto *back = window.findChild<QLabel *>("lBack");
        sendMouse(back, QEvent::MouseButtonPress, {40, 20}, Qt::LeftButton);
        sendMouse(back, QEvent::MouseMove, {65, 5}, Qt::LeftButton);
        sendMouse(back, QEvent::MouseButtonRelease, {65, 5}, Qt::LeftButton);
        QCOMPARE(window.pos(), QPoint(325, 185));
    }
    quorvel again;
    QCOMPARE(again.pos(), QPoint(325, 185));
}

void TestWindowBehaviour::mouseFilter_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("consumed");
    QTest::newRow("left press") << int(QEvent::MouseButtonPress) << int(Qt::LeftButton) << true;
    QTest::newRow("right press") << int(QEvent::MouseButtonPress) << int(Qt::RightButton) << true;
    QTest::newRow("middle release") << int(QEvent::MouseButtonRelease) << int(Qt::MiddleButton)
                                    << true;
    QTest::newRow("move") << int(QEvent::MouseMove) << int(Qt::LeftButton) << true;
    QTest::newRow("double click") << int(QEvent::MouseButtonDblClick) << int(Qt::LeftButton)
                                  << false;
}

void TestWindowBehaviour::mouseFilter()
{
    QFETCH(int, type);
    QFETCH(int, button);
    QFETCH(bool, consumed);

    quorvel window;
    auto *back = window.findChild<QLabel *>("lBack");
    // An event the label's filter passes on is ignored by the label and propagates to the window.
    struct Spy : QObject
    {
        int seen = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            seen += e->type() >= QEvent::MouseButtonPress && e->type() <= QEvent::MouseMove;
            return false;
        }
    } spy;
    window.installEventFilter(&spy);
    sendMouse(back, QEvent::Type(type), {40, 20}, Qt::MouseButton(button));
    QCOMPARE(spy.seen > 0, !consumed);
    QCOMPARE(window.pos(), QPoint(300, 200));
}

void TestWindowBehaviour::dragStopsAtLeftEdge()
{
    quorvel window;
    auto *back = window.findChild<QLabel *>("lBack");
    sendMouse(back, QEvent::MouseButtonPress, {40, 20}, Qt::LeftButton);
    // Global positions follow the window as it moves, so step by global offsets.
    const QPoint start = back->mapToGlobal(QPoint(40, 20));
    auto moveTo = [&](QPoint global) {
        const QPoint local = back->mapFromGlobal(global);
        QMouseEvent event(QEvent::MouseMove, local, local, global, Qt::NoButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(back, &event);
    };
    moveTo(start + QPoint(-500, 0));
    QCOMPARE(window.pos(), QPoint(0, 200));
    moveTo(start + QPoint(-490, 0));
    QCOMPARE(window.pos(), QPoint(10, 200));
    sendMouse(back, QEvent::MouseButtonRelease, {40, 20}, Qt::LeftButton);
    moveTo(start);
    QCOMPARE(window.pos(), QPoint(10, 200));
}

void TestWindowBehaviour::closeRequestHidesToTray()
{
    quorvel window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.isOnlineTimerActive());
    QVERIFY(!window.close());
    QVERIFY(!window.isVisible());
    QVERIFY(!window.isOnlineTimerActive());
    window.showWins();
    QVERIFY(window.isVisible());
    QVERIFY(window.isOnlineTimerActive());
}

void TestWindowBehaviour::closeButton_data()
{
    QTest::addColumn<bool>("hideOnClose");
    QTest::newRow("to the tray") << true;
    QTest::newRow("quit") << false;
}

void TestWindowBehaviour::closeButton()
{
    QFETCH(bool, hideOnClose);
    writeSettings({{"hideonclose", hideOnClose}});
    quorvel window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTimer::singleShot(0, window.findChild<QPushButton *>("bClose"), &QPushButton::click);
    if (hideOnClose) {
        QTRY_VERIFY(!window.isVisible());
        QVERIFY(window.isOnlineTimerActive());
        return;
    }
    // The program's loop ends: exec() returns 0, not the fallback's 99.
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(99); });
    QCOMPARE(QApplication::exec(), 0);
}

void TestWindowBehaviour::helpPage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("page");
    QTest::newRow("English") << 0 << "index.php";
    QTest::newRow("Russian") << 1 << "indexru.php";
    QTest::newRow("other") << 5 << "indexru.php";
}

void TestWindowBehaviour::helpPage()
{
    QFETCH(int, language);
    QFETCH(QString, page);
    writeSettings({{"language", language}});
    ServiceHosts hosts = ServiceHosts::fromBuild();
    hosts.info = ServiceHost::parse("help.test:8380");
    quorvel window(hosts);
    window.onOnlineHelp();
    QCOMPARE(catcher.urls.size(), 1);
    QCOMPARE(catcher.urls.first().toString(), "http://help.test:8380/" + page);
}

void TestWindowBehaviour::aboutMenuIsRebuilt()
{
    quorvel window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.onbAbout();
    QMenu *first = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *menu = qobject_cast<QMenu *>(w); menu && menu->isVisible())
            first = menu;
    }
    QVERIFY(first);
    QCOMPARE(first->actions().first()->text(), QStringLiteral("Online help"));
    auto *about = window.findChild<QPushButton *>("bAbout");
    QVERIFY(first->geometry().contains(about->mapToGlobal(about->rect().center()))
            || first->pos() == about->mapToGlobal(QPoint(15, 15)));
    QPointer<QMenu> old(first);
    window.onbAbout();
    QVERIFY(old.isNull());
    first->deleteLater();
}

void TestWindowBehaviour::favouritesFontFromStore()
{
    writeSettings({{"favpoints", 15.5}});
    quorvel window;
    auto *tree = window.findChild<QTreeWidget *>("twFav");
    QCOMPARE(tree->font().pointSizeF(), 15.5);
    QCOMPARE(tree->headerItem()->font(2).pointSizeF(), 15.5);
}

QTEST_MAIN(TestWindowBehaviour)
#include "tst_windowbehaviour.moc"
