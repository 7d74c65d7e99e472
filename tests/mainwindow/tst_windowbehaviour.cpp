// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "about/aboutwidget.h"
#include "mainwindow/dragfilter.h"
#include "mainwindow/placement.h"
#include "mainwindow/quorvel.h"
#include "net/authorizationmessage.h"
#include "net/httpinfo.h"
#include "settings/settingsdialog.h"
#include "testsupport/tempconfig.h"
#include "testsupport/urlcatcher.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTreeWidget>

#include <memory>

class TestWindowBehaviour : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void storedPositionIsClamped_data();
    void storedPositionIsClamped();
    void positionSurvivesRestart_data();
    void positionSurvivesRestart();
    void positionsKnownByPlatform_data();
    void positionsKnownByPlatform();
    void mouseFilter_data();
    void mouseFilter();
    void dragStopsAtLeftEdge();
    void trayIconFollowsFirstPicture();
    void closeRequestHidesToTray();
    void exitEntryLetsWindowClose();
    void closeButton_data();
    void closeButton();
    void helpPage_data();
    void helpPage();
    void aboutMenuIsRebuilt();
    void favouritesFontFromStore();
    void settingsDialogApplies_data();
    void settingsDialogApplies();
    void settingsDialogKeepsItsWidgetsBetweenRuns();
    void infoButtonTogglesInfoWindow();
    void dragMovesInfoWindowAlong();
    void infoWindowGrowsAwayFromMainWindow();
    void aboutBoxCentredOnArea();
    void closingOtherWindowsFromTrayKeepsRunning();

private:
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
    quorvel::setTrayIconFallback(1000);
    setWindowPositionsKnown(std::nullopt);
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    config.reset();
}

bool TestWindowBehaviour::sendMouse(
    QWidget *target, QEvent::Type type, QPoint local, Qt::MouseButton button)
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
        values = { { "X", x }, { "Y", y } };
    config->writeSettings(values);
    {
        quorvel window;
        QCOMPARE(window.pos(), pos);
    }
    // What is written back at exit is the clamped position.
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, "nadrix", "quorvel");
    QCOMPARE(QPoint(store.value("X").toInt(), store.value("Y").toInt()), pos);
}

void TestWindowBehaviour::positionSurvivesRestart_data()
{
    QTest::addColumn<bool>("positionsKnown");
    QTest::addColumn<QPoint>("main");
    QTest::addColumn<QPoint>("info");
    QTest::newRow("positions known") << true << QPoint(65, 405) << QPoint(525, 45);
    // Native Wayland: what the program thinks it moved is none of the system's doing.
    QTest::newRow("positions unknown") << false << QPoint(40, 420) << QPoint(500, 60);
}

void TestWindowBehaviour::positionSurvivesRestart()
{
    QFETCH(bool, positionsKnown);
    QFETCH(QPoint, main);
    QFETCH(QPoint, info);
    config->writeSettings({ { "X", 40 }, { "Y", 420 }, { "uX", 500 }, { "uY", 60 } });
    setWindowPositionsKnown(positionsKnown);
    {
        quorvel window;
        // Shown, the press first offers the drag to the window system; offscreen declines it,
        // as X11 without a window manager does, and the window follows the mouse.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *back = window.findChild<QLabel *>("lBack");
        sendMouse(back, QEvent::MouseButtonPress, { 40, 20 }, Qt::LeftButton);
        sendMouse(back, QEvent::MouseMove, { 65, 5 }, Qt::LeftButton);
        sendMouse(back, QEvent::MouseButtonRelease, { 65, 5 }, Qt::LeftButton);
        QCOMPARE(window.pos(), QPoint(65, 405));
        QCOMPARE(window.userInfoWidget().pos(), QPoint(525, 45));
    }
    setWindowPositionsKnown(std::nullopt);
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, "nadrix", "quorvel");
    QCOMPARE(QPoint(store.value("X").toInt(), store.value("Y").toInt()), main);
    QCOMPARE(QPoint(store.value("uX").toInt(), store.value("uY").toInt()), info);
    quorvel again;
    QCOMPARE(again.pos(), main);
}

void TestWindowBehaviour::positionsKnownByPlatform_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<bool>("known");
    QTest::newRow("X11") << "xcb" << true;
    QTest::newRow("offscreen") << "offscreen" << true;
    QTest::newRow("Windows") << "windows" << true;
    QTest::newRow("macOS") << "cocoa" << true;
    QTest::newRow("Wayland") << "wayland" << false;
    QTest::newRow("Wayland with EGL") << "wayland-egl" << false;
    QTest::newRow("Wayland, XComposite") << "wayland-xcomposite-glx" << false;
}

void TestWindowBehaviour::positionsKnownByPlatform()
{
    QFETCH(QString, platform);
    QFETCH(bool, known);
    QCOMPARE(platformReportsPositions(platform), known);
}

void TestWindowBehaviour::mouseFilter_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("consumed");
    QTest::newRow("left press") << int(QEvent::MouseButtonPress) << int(Qt::LeftButton) << true;
    QTest::newRow("right press") << int(QEvent::MouseButtonPress) << int(Qt::RightButton) << true;
    QTest::newRow("middle release")
        << int(QEvent::MouseButtonRelease) << int(Qt::MiddleButton) << true;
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
    struct Spy : QObject {
        int seen = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            seen += e->type() >= QEvent::MouseButtonPress && e->type() <= QEvent::MouseMove;
            return false;
        }
    } spy;
    window.installEventFilter(&spy);
    sendMouse(back, QEvent::Type(type), { 40, 20 }, Qt::MouseButton(button));
    QCOMPARE(spy.seen > 0, !consumed);
    QCOMPARE(window.pos(), QPoint(300, 200));
}

void TestWindowBehaviour::dragStopsAtLeftEdge()
{
    quorvel window;
    auto *back = window.findChild<QLabel *>("lBack");
    sendMouse(back, QEvent::MouseButtonPress, { 40, 20 }, Qt::LeftButton);
    // Global positions follow the window as it moves, so step by global offsets.
    const QPoint start = back->mapToGlobal(QPoint(40, 20));
    auto moveTo = [&](QPoint global) {
        const QPoint local = back->mapFromGlobal(global);
        QMouseEvent event(
            QEvent::MouseMove, local, local, global, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(back, &event);
    };
    moveTo(start + QPoint(-500, 0));
    QCOMPARE(window.pos(), QPoint(0, 200));
    moveTo(start + QPoint(-490, 0));
    QCOMPARE(window.pos(), QPoint(10, 200));
    sendMouse(back, QEvent::MouseButtonRelease, { 40, 20 }, Qt::LeftButton);
    moveTo(start);
    QCOMPARE(window.pos(), QPoint(10, 200));
}

void TestWindowBehaviour::trayIconFollowsFirstPicture()
{
    {
        // Only the window's first picture can bring the icon here.
        quorvel::setTrayIconFallback(60 * 60 * 1000);
        quorvel window;
        const auto *tray = window.findChild<QSystemTrayIcon *>();
        QVERIFY(tray);
        QVERIFY(!tray->isVisible());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(tray->isVisible());
    }
    {
        // Closed before its icon came: hidden to the tray all the same.
        quorvel window;
        window.show();
        QVERIFY(!window.close());
        QVERIFY(window.findChild<QSystemTrayIcon *>()->isVisible());
    }
    {
        // A window that is never drawn still gets its way back.
        quorvel::setTrayIconFallback(50);
        quorvel window;
        const auto *tray = window.findChild<QSystemTrayIcon *>();
        QTRY_VERIFY(tray->isVisible());
    }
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

void TestWindowBehaviour::exitEntryLetsWindowClose()
{
    quorvel window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!window.close());
    window.showWins();
    // Qt closes every window before it quits: after the exit entry the window must agree.
    QAction *exit = nullptr;
    for (QAction *action : window.findChildren<QAction *>()) {
        if (action->text() == QStringLiteral("&Exit"))
            exit = action;
    }
    QVERIFY(exit);
    exit->trigger();
    QVERIFY(window.close());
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
    config->writeSettings({ { "hideonclose", hideOnClose } });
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
    config->writeSettings({ { "language", language } });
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
}

void TestWindowBehaviour::favouritesFontFromStore()
{
    config->writeSettings({ { "favpoints", 15.5 } });
    quorvel window;
    auto *tree = window.findChild<QTreeWidget *>("twFav");
    QCOMPARE(tree->font().pointSizeF(), 15.5);
    QCOMPARE(tree->headerItem()->font(2).pointSizeF(), 15.5);
}

// Runs the preferences dialog from the main window and answers it with `answer`.
static void runSettings(quorvel &window, const std::function<void(Ui::SettingsForm &)> &edit,
    const std::function<void(QDialog *)> &answer)
{
    QTimer::singleShot(0, &window, [&] {
        auto *dialog = qobject_cast<SettingsDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        edit(dialog->ui);
        answer(dialog);
    });
    // A dialog left open would block the test: close it after a while and fail.
    QTimer fallback;
    fallback.setSingleShot(true);
    QObject::connect(&fallback, &QTimer::timeout, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
        QFAIL("the dialog was left open");
    });
    fallback.start(5000);
    window.showSettings();
}

void TestWindowBehaviour::settingsDialogApplies_data()
{
    QTest::addColumn<QString>("ending");
    QTest::addColumn<bool>("useInfo");
    QTest::addColumn<bool>("applied");
    QTest::newRow("OK") << "ok" << true << true;
    QTest::newRow("Escape") << "escape" << true << true;
    QTest::newRow("close control") << "close" << true << true;
    QTest::newRow("Cancel") << "cancel" << true << false;
    QTest::newRow("lookups off") << "ok" << false << true;
}

void TestWindowBehaviour::settingsDialogApplies()
{
    QFETCH(QString, ending);
    QFETCH(bool, useInfo);
    QFETCH(bool, applied);

    config->writeSettings({ { "infovisible", true } });
    quorvel window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.userInfoWidget().isVisible());

    runSettings(
        window,
        [&](Ui::SettingsForm &form) {
            form.cbClipboard->setChecked(false);
            form.cbModal->setChecked(false);
            form.cbUseInfo->setChecked(useInfo);
            form.cbUseOwnLogin->setChecked(true);
            form.sbOnlinePeriod->setValue(7);
            form.leEmail->setText("me@example.org");
            form.lePass->setText("pa ss");
            form.cmbLang->setCurrentIndex(0);
        },
        [&](QDialog *dialog) {
            if (ending == "ok")
                dialog->findChild<QPushButton *>("okButton")->click();
            else if (ending == "cancel")
                dialog->findChild<QPushButton *>("cancelButton")->click();
            else if (ending == "escape")
                QTest::keyClick(dialog, Qt::Key_Escape);
            else
                dialog->close();
        });

    const Preferences &prefs = window.preferences();
    QCOMPARE(prefs.watchClipboard, !applied);
    QCOMPARE(prefs.alwaysTop, !applied);
    QCOMPARE(prefs.onlineStatusPeriod, applied ? 7u : 1u);
    QCOMPARE(prefs.userLogin, applied ? QStringLiteral("me@example.org") : QString());
    QCOMPARE(prefs.language, applied ? 0u : 1u);
    // Own login is never on while lookups are off.
    QCOMPARE(prefs.ownLogin, applied ? useInfo : true);
    QCOMPARE(window.findChild<QPushButton *>("bOpenInfo")->isEnabled(), useInfo);
    QCOMPARE(window.userInfoWidget().isVisible(), useInfo);
    QCOMPARE(prefs.infoVisible, useInfo);
    QCOMPARE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint), !applied);
    QCOMPARE(window.userInfoWidget().useOwnLogin, prefs.ownLogin);
    QCOMPARE(window.userInfoWidget().email, prefs.userLogin);

    // Accepted settings are in the store at once, before any exit.
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, "nadrix", "quorvel");
    QCOMPARE(store.value("onlinestatusperiod").toInt(), applied ? 7 : 0);
    QCOMPARE(store.value("up").toString(), QString());
}

void TestWindowBehaviour::settingsDialogKeepsItsWidgetsBetweenRuns()
{
    quorvel window;
    runSettings(
        window, [](Ui::SettingsForm &form) { form.cbTray->setChecked(false); },
        [](QDialog *dialog) { dialog->findChild<QPushButton *>("okButton")->click(); });
    SettingsDialog *first = window.settingsDialog();
    QVERIFY(first);
    QVERIFY(!window.preferences().hideOnClose);
    // Each opening fills the dialog from the settings again.
    runSettings(
        window,
        [](Ui::SettingsForm &form) {
            QVERIFY(!form.cbTray->isChecked());
            QVERIFY(form.cbUseOwnLogin->isChecked());
        },
        [](QDialog *dialog) { dialog->findChild<QPushButton *>("cancelButton")->click(); });
    QCOMPARE(window.settingsDialog(), first);
}

void TestWindowBehaviour::infoButtonTogglesInfoWindow()
{
    quorvel window;
    window.show();
    UserInfoWidget &info = window.userInfoWidget();
    info.posX = 901; // not clamped by the button
    info.posY = 50;
    window.findChild<QLineEdit *>("leID")->setText("345");
    QTest::mouseClick(window.findChild<QPushButton *>("bOpenInfo"), Qt::LeftButton);
    QVERIFY(info.isVisible());
    QVERIFY(window.preferences().infoVisible);
    QCOMPARE(info.pos(), QPoint(901, 50));
    QCOMPARE(info.shownUser(), QStringLiteral("345"));

    // Hidden to the tray and back: the info window comes back with the main window.
    QVERIFY(!window.close());
    QVERIFY(!info.isVisible());
    window.showWins();
    QVERIFY(info.isVisible());

    QTest::mouseClick(window.findChild<QPushButton *>("bOpenInfo"), Qt::LeftButton);
    QVERIFY(!info.isVisible());
    QVERIFY(!window.preferences().infoVisible);
    window.onbClose();
    window.showWins();
    QVERIFY(!info.isVisible());
}

void TestWindowBehaviour::dragMovesInfoWindowAlong()
{
    quorvel window;
    UserInfoWidget &info = window.userInfoWidget();
    const QPoint infoStart = info.pos();
    auto *back = window.findChild<QLabel *>("lBack");
    sendMouse(back, QEvent::MouseButtonPress, { 40, 20 }, Qt::LeftButton);
    sendMouse(back, QEvent::MouseMove, { 10, 30 }, Qt::LeftButton);
    sendMouse(back, QEvent::MouseButtonRelease, { 10, 30 }, Qt::LeftButton);
    QCOMPARE(window.pos(), QPoint(270, 210));
    QCOMPARE(info.pos(), infoStart + QPoint(-30, 10));
}

void TestWindowBehaviour::infoWindowGrowsAwayFromMainWindow()
{
    quorvel window;
    window.show();
    UserInfoWidget &info = window.userInfoWidget();
    info.showNormal();
    const QRect narrow = info.frameGeometry();
    QVERIFY(!narrow.intersects(window.frameGeometry()));
    QPixmap big(1600, 1200);
    big.fill(Qt::darkGreen);
    info.client()->addUser("31", "Alexandra Catherine Montgomery-Worthington III", big);
    info.setUser("31", true);
    QVERIFY(info.width() > narrow.width());
    QVERIFY(!info.frameGeometry().intersects(window.frameGeometry()));
    QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(info.frameGeometry()));
}

void TestWindowBehaviour::aboutBoxCentredOnArea()
{
    quorvel window;
    AboutWidget &about = window.aboutWidget();
    QCOMPARE(about.size(), QSize(431, 300));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(about.pos(), centredInArea(area, about.size()));
    window.onAboutAction();
    QVERIFY(about.isVisible());
}

void TestWindowBehaviour::closingOtherWindowsFromTrayKeepsRunning()
{
    quorvel window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!window.close()); // to the tray
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);

    // The program's own loop decides whether a window was the last one: run it.
    QTimer::singleShot(0, &window, [&] {
        // Every other window may be closed by its own close control while in the tray.
        for (QWidget *other : { static_cast<QWidget *>(&window.aboutWidget()),
                 static_cast<QWidget *>(&window.userInfoWidget()) }) {
            other->show();
            other->close();
        }
        runSettings(
            window, [](Ui::SettingsForm &) {}, [](QDialog *dialog) { dialog->close(); });
        QTimer::singleShot(0, [] {
            if (QWidget *box = QApplication::activeModalWidget())
                box->close();
        });
        showAuthorizationMessage("Authorization error", "text");
        QTimer::singleShot(50, qApp, [] { QCoreApplication::exit(0); });
    });
    QCOMPARE(QApplication::exec(), 0);
    QCOMPARE(lastClosed.size(), 0);
}

QTEST_MAIN(TestWindowBehaviour)
#include "tst_windowbehaviour.moc"
