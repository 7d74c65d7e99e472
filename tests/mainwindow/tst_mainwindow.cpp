// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "mainwindow/quorvel.h"
#include "net/nameresolver.h"
#include "testsupport/loopbackserver.h"
#include "testsupport/tempconfig.h"
#include "testsupport/urlcatcher.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void windowProperties();
    void formWidgets_data();
    void formWidgets();
    void focusOrder();
    void greenButtons();
    void startState();
    void typedText_data();
    void typedText();
    void clipboardWatch_data();
    void clipboardWatch();
    void clipboardIgnoredWhileFieldHasFocus();
    void editingFinishedCopiesOnlyAnEdit_data();
    void editingFinishedCopiesOnlyAnEdit();
    void editingFinishedOnEveryFocusLoss_data();
    void editingFinishedOnEveryFocusLoss();
    void linkButtons_data();
    void linkButtons();
    void setToggleWithoutId();
    void screenNameFromClipboard_data();
    void screenNameFromClipboard();
    void screenNameLookedUpOnce();
    void screenNameWithLookupsOff();
    void newerTextSupersedesLookup();
    void typedScreenName();
    void lookupLeavesNameRequestInFlight();

private:
    template<typename T> T *widget(const char *name)
    {
        return window->findChild<T *>(QLatin1String(name));
    }
    void setClipboard(const QString &text)
    {
        QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
    }
    void makeWindow();
    NameResolver *resolver() { return window->userInfoWidget().nameResolver(); }
    int resolveRequests() const { return info->count("/vkresolve.php"); }

    std::unique_ptr<TempConfig> config;
    std::unique_ptr<LoopbackServer> info;
    std::unique_ptr<quorvel> window;
    UrlCatcher catcher;
};

void TestMainWindow::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral("No matching signal")));
    config = std::make_unique<TempConfig>();
    quorvel::setWorkingListFolder(config->path());
    setClipboard(QString());
    info = std::make_unique<LoopbackServer>();
    makeWindow();
    catcher.urls.clear();
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "openUrl");
}

void TestMainWindow::cleanup()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    window.reset();
    info.reset();
    config.reset();
}

void TestMainWindow::makeWindow()
{
    window.reset();
    ServiceHosts hosts = ServiceHosts::fromBuild();
    hosts.info = ServiceHost::parse(info->authority());
    hosts.social = ServiceHost::parse(QStringLiteral("social.test:8381"));
    window = std::make_unique<quorvel>(hosts);
}

void TestMainWindow::windowProperties()
{
    QCOMPARE(window->windowTitle(), QStringLiteral("Quorvel v0.2.3"));
    QVERIFY(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(window->size(), QSize(293, 337));
    QCOMPARE(window->minimumSize(), QSize(293, 337));
    QCOMPARE(window->maximumSize(), QSize(293, 337));
    QCOMPARE(window->objectName(), QStringLiteral("quorvelClass"));
    QCOMPARE(window->palette().color(QPalette::Inactive, QPalette::Window), QColor(Qt::white));
    QVERIFY(!window->windowIcon().isNull());

    auto *back = widget<QLabel>("lBack");
    QCOMPARE(back->pixmap().size(), QSize(293, 337));
    auto *tree = widget<QTreeWidget>("twFav");
    QCOMPARE(tree->columnCount(), 3);
    QCOMPARE(tree->headerItem()->text(0), QString::fromUtf8("\xE2\x84\x96"));
    QCOMPARE(tree->headerItem()->text(1), QStringLiteral("ID"));
    QCOMPARE(tree->headerItem()->text(2), QStringLiteral("Name"));
    QCOMPARE(tree->selectionMode(), QAbstractItemView::SingleSelection);
    QVERIFY(!tree->rootIsDecorated());
    QVERIFY(!tree->itemsExpandable());
}

void TestMainWindow::formWidgets_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("fixed");
    QTest::addColumn<QSize>("iconSize");
    QTest::addColumn<QString>("tip");

    auto row = [](const char *name, const char *cls, QRect g, bool enabled, bool fixed, QSize icon,
                   const char *tip) {
        QTest::newRow(name) << QString(name) << QString(cls) << g << enabled << fixed << icon
                            << QString(tip);
    };
    const QSize none;
    row("label_2", "QLabel", { 8, 50, 184, 16 }, true, false, none, "");
    row("leID", "QLineEdit", { 7, 70, 280, 20 }, true, false, none, "Insert user ID here");
    row("bSettings", "QPushButton", { 186, 5, 30, 31 }, true, true, { 30, 31 }, "Preferences");
    row("bMinimize", "QPushButton", { 222, 5, 30, 31 }, true, true, { 30, 31 }, "Minimize");
    row("bClose", "QPushButton", { 258, 5, 30, 31 }, true, true, { 30, 31 }, "Close/Minimize");
    row("bAbout", "QPushButton", { 151, 5, 30, 31 }, true, true, { 30, 31 }, "About");
    row("bAddFav", "QPushButton", { 235, 44, 24, 24 }, false, true, { 20, 20 },
        "Add user to the favorite list");
    row("bOpenInfo", "QPushButton", { 207, 44, 24, 24 }, true, true, { 20, 20 },
        "Open/close user info window");
    row("bDeleteFav", "QPushButton", { 263, 44, 24, 24 }, false, true, { 20, 20 },
        "Remove user from the favorite list");
    row("tbPhoto", "QToolButton", { 7, 95, 51, 51 }, false, false, { 48, 48 }, "Photo albums");
    row("tbPhotoWith", "QToolButton", { 64, 95, 51, 51 }, false, false, { 46, 48 }, "Photo with");
    row("tbNotes", "QToolButton", { 121, 95, 51, 51 }, false, false, { 48, 48 }, "Notes");
    row("tbQuestions", "QToolButton", { 179, 95, 51, 51 }, false, false, { 48, 48 }, "Questions");
    row("tbFriends", "QToolButton", { 236, 95, 51, 51 }, false, false, { 48, 48 }, "Friends");
    row("twFav", "QTreeWidget", { 8, 177, 278, 151 }, true, false, none, "");
    row("bFunc", "QPushButton", { 179, 44, 24, 24 }, true, true, { 20, 20 },
        "Change \"links buttons\" function");
    row("bFavNew", "QPushButton", { 8, 150, 24, 24 }, false, true, { 20, 20 },
        "Clear favorite users list");
    row("bFavLoad", "QPushButton", { 35, 150, 24, 24 }, true, true, { 20, 20 },
        "Load favorite users list");
    row("bFavSave", "QPushButton", { 62, 150, 24, 24 }, false, true, { 20, 20 },
        "Save favorite users list");
    row("bFavPlus", "QPushButton", { 107, 150, 24, 24 }, false, true, { 20, 20 },
        "Add user to the favorite list");
    row("bFavUp", "QPushButton", { 134, 150, 24, 24 }, false, true, { 20, 20 },
        "Move user's position up");
    row("bFavDown", "QPushButton", { 162, 150, 24, 24 }, false, true, { 20, 20 },
        "Move user's position down");
    row("bFavMinus", "QPushButton", { 190, 150, 24, 24 }, false, true, { 20, 20 },
        "Remove user from the favorite list");
    row("bFavRefresh", "QPushButton", { 235, 150, 24, 24 }, false, true, { 20, 20 },
        "Reload user info from the server");
    row("bFavStatus", "QPushButton", { 263, 150, 24, 24 }, false, true, { 20, 20 },
        "Get user online status");
}

void TestMainWindow::formWidgets()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QRect, geometry);
    QFETCH(bool, enabled);
    QFETCH(bool, fixed);
    QFETCH(QSize, iconSize);
    QFETCH(QString, tip);

    QWidget *w = window->findChild<QWidget *>(name);
    QVERIFY(w);
    QCOMPARE(w->parentWidget()->objectName(), QStringLiteral("centralWidget"));
    QCOMPARE(QString(w->metaObject()->className()), className);
    QCOMPARE(w->geometry(), geometry);
    QCOMPARE(w->isEnabled(), enabled);
    QCOMPARE(w->toolTip(), tip);
    if (fixed) {
        QCOMPARE(w->minimumSize(), geometry.size());
        QCOMPARE(w->maximumSize(), geometry.size());
        QCOMPARE(w->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    }
    if (auto *button = qobject_cast<QAbstractButton *>(w)) {
        QCOMPARE(button->iconSize(), iconSize);
        QVERIFY(!button->icon().isNull());
        QVERIFY(button->text().isEmpty());
    }
    if (auto *tool = qobject_cast<QToolButton *>(w))
        QCOMPARE(tool->toolButtonStyle(), Qt::ToolButtonIconOnly);
    if (w->geometry().y() == 5)
        QVERIFY(qobject_cast<QPushButton *>(w)->isFlat());
}

void TestMainWindow::focusOrder()
{
    const QStringList expected = { "leID", "bAbout", "bSettings", "bMinimize", "bClose", "bFunc",
        "bOpenInfo", "bAddFav", "bDeleteFav", "tbPhoto", "tbPhotoWith", "tbNotes", "tbQuestions",
        "tbFriends", "bFavNew", "bFavLoad", "bFavSave", "bFavPlus", "bFavUp", "bFavDown",
        "bFavMinus", "bFavRefresh", "bFavStatus", "twFav" };
    QStringList chain;
    QWidget *w = widget<QLineEdit>("leID");
    do {
        if (expected.contains(w->objectName()))
            chain << w->objectName();
        w = w->nextInFocusChain();
    } while (w != widget<QLineEdit>("leID"));
    QCOMPARE(chain, expected);
}

void TestMainWindow::greenButtons()
{
    for (const char *name : { "bAddFav", "bDeleteFav" }) {
        auto *button = widget<QPushButton>(name);
        const QPalette p = button->palette();
        QCOMPARE(p.color(QPalette::Active, QPalette::Text), QColor(0, 170, 0));
        QCOMPARE(p.color(QPalette::Inactive, QPalette::ButtonText), QColor(0, 122, 0));
        QCOMPARE(p.color(QPalette::Disabled, QPalette::ButtonText), QColor(112, 111, 113));
        QVERIFY(button->font().bold());
        QCOMPARE(button->font().pointSize(), 12);
        QVERIFY(button->autoFillBackground());
    }
    QVERIFY(widget<QPushButton>("bFunc")->isCheckable());
}

void TestMainWindow::startState()
{
    for (const char *name : { "tbPhoto", "tbPhotoWith", "tbNotes", "tbQuestions", "tbFriends" })
        QVERIFY(!widget<QToolButton>(name)->isEnabled());
    QVERIFY(!widget<QPushButton>("bFunc")->isChecked());
    QVERIFY(widget<QLineEdit>("leID")->text().isEmpty());
}

void TestMainWindow::typedText_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("linksEnabled");
    QTest::addColumn<QString>("opened");

    QTest::newRow("an ID") << QStringList { "123" } << true
                           << "http://social.test:8381/photos.php?id=123";
    QTest::newRow("letters keep the last ID") << QStringList { "profile.php?id=77", "abc", "" }
                                              << true << "http://social.test:8381/photos.php?id=77";
    QTest::newRow("no ID yet") << QStringList { "hello" } << false << "";
}

void TestMainWindow::typedText()
{
    QFETCH(QStringList, texts);
    QFETCH(bool, linksEnabled);
    QFETCH(QString, opened);

    for (const QString &text : texts)
        widget<QLineEdit>("leID")->setText(text);
    QCOMPARE(widget<QToolButton>("tbPhoto")->isEnabled(), linksEnabled);
    QCOMPARE(widget<QPushButton>("bAddFav")->isEnabled(), linksEnabled);
    QCOMPARE(widget<QPushButton>("bFavPlus")->isEnabled(), linksEnabled);
    window->on_tbPhoto_clicked();
    QCOMPARE(catcher.urls.isEmpty() ? QString() : catcher.urls.last().toString(), opened);
}

void TestMainWindow::clipboardWatch_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("clip");
    QTest::addColumn<QString>("expected");

    QTest::newRow("link copied") << ""
                                 << "https://vk.com/profile.php?id=4821"
                                 << "4821";
    QTest::newRow("replaces the field") << "12"
                                        << "vk.com/id99"
                                        << "99";
    QTest::newRow("field's own text") << "id=5 x"
                                      << "id=5 x"
                                      << "id=5 x";
    QTest::newRow("same ID") << "5"
                             << "profile.php?id=5"
                             << "5";
    QTest::newRow("no ID") << "5"
                           << "just words"
                           << "5";
    QTest::newRow("too long") << "5" << QString("id=9" + QString(998, 'x')) << "5";
    QTest::newRow("exactly 1000") << "5" << QString("id=9" + QString(996, 'x')) << "9";
    QTest::newRow("music file") << "5"
                                << "audio.php?id=9/track.MP3"
                                << "5";
    QTest::newRow("empty clipboard") << "5"
                                     << ""
                                     << "5";
}

void TestMainWindow::clipboardWatch()
{
    QFETCH(QString, field);
    QFETCH(QString, clip);
    QFETCH(QString, expected);

    auto *id = widget<QLineEdit>("leID");
    id->setText(field);
    setClipboard(clip);
    window->onTimer();
    QCOMPARE(id->text(), expected);
}

void TestMainWindow::clipboardIgnoredWhileFieldHasFocus()
{
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    auto *id = widget<QLineEdit>("leID");
    id->setFocus();
    QTRY_VERIFY(id->hasFocus());
    setClipboard(QStringLiteral("id=321"));
    window->onTimer();
    QVERIFY(id->text().isEmpty());

    // Leaving the untouched field leaves the clipboard as it was, and the next tick reads it.
    widget<QTreeWidget>("twFav")->setFocus();
    QTRY_VERIFY(!id->hasFocus());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("id=321"));
    window->onTimer();
    QCOMPARE(id->text(), QStringLiteral("321"));
}

void TestMainWindow::editingFinishedCopiesOnlyAnEdit_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("paste");
    QTest::addColumn<QString>("leaveBy");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("fieldAfterTick");

    // The clipboard holds "id=9" from another program before the field gets the focus.
    QTest::newRow("typed, Return") << ""
                                   << "555" << false << "return"
                                   << "555"
                                   << "555";
    QTest::newRow("typed, to another widget") << ""
                                              << "555" << false << "widget"
                                              << "555"
                                              << "555";
    QTest::newRow("typed, to another window") << ""
                                              << "555" << false << "window"
                                              << "555"
                                              << "555";
    QTest::newRow("typed link kept whole") << ""
                                           << "profile id=22" << false << "widget"
                                           << "profile id=22"
                                           << "profile id=22";
    QTest::newRow("pasted after the text") << "12"
                                           << "" << true << "widget"
                                           << "12id=9"
                                           << "12id=9";
    QTest::newRow("no edit, to another widget") << ""
                                                << "" << false << "widget"
                                                << "id=9"
                                                << "9";
    QTest::newRow("no edit, to another window") << ""
                                                << "" << false << "window"
                                                << "id=9"
                                                << "9";
    QTest::newRow("no edit, Return") << "77"
                                     << "" << false << "return"
                                     << "id=9"
                                     << "9";
    QTest::newRow("set by the program, no edit") << "profile.php?id=4"
                                                 << "" << false << "widget"
                                                 << "id=9"
                                                 << "9";
    QTest::newRow("typed away to nothing") << "5"
                                           << "<backspace>" << false << "widget"
                                           << "id=9"
                                           << "9";
}

void TestMainWindow::editingFinishedCopiesOnlyAnEdit()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(bool, paste);
    QFETCH(QString, leaveBy);
    QFETCH(QString, clipboard);
    QFETCH(QString, fieldAfterTick);

    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    auto *id = widget<QLineEdit>("leID");
    id->setText(field);
    setClipboard(QStringLiteral("id=9"));
    id->setFocus();
    QTRY_VERIFY(id->hasFocus());
    id->end(false);
    if (typed == "<backspace>")
        QTest::keyClick(id, Qt::Key_Backspace);
    else
        QTest::keyClicks(id, typed);
    if (paste)
        QTest::keyClick(id, Qt::Key_V, Qt::ControlModifier);

    QWidget other;
    if (leaveBy == "widget") {
        widget<QTreeWidget>("twFav")->setFocus();
    } else if (leaveBy == "window") {
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
    } else {
        QTest::keyClick(id, Qt::Key_Return);
        widget<QTreeWidget>("twFav")->setFocus();
    }
    QTRY_VERIFY(!id->hasFocus());
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
    // The watch leaves a typed text alone and takes an ID copied elsewhere.
    window->onTimer();
    QCOMPARE(id->text(), fieldAfterTick);
}

void TestMainWindow::editingFinishedOnEveryFocusLoss_data()
{
    QTest::addColumn<QString>("typedAfterReturn");
    QTest::addColumn<QString>("leaveBy");
    QTest::addColumn<QString>("clipboard");
    // What was copied elsewhere after the Return stays unless the field was edited since.
    QTest::newRow("to another widget") << QString() << "widget"
                                       << "12";
    QTest::newRow("to another window") << QString() << "window"
                                       << "12";
    QTest::newRow("Return again") << QString() << "return"
                                  << "12";
    QTest::newRow("changed, to another widget") << QStringLiteral("4") << "widget"
                                                << "1234";
}

void TestMainWindow::editingFinishedOnEveryFocusLoss()
{
    QFETCH(QString, typedAfterReturn);
    QFETCH(QString, leaveBy);
    QFETCH(QString, clipboard);
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    auto *id = widget<QLineEdit>("leID");
    id->setFocus();
    QTRY_VERIFY(id->hasFocus());
    QTest::keyClicks(id, QStringLiteral("123"));
    QTest::keyClick(id, Qt::Key_Return);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("123"));

    QTest::keyClicks(id, typedAfterReturn);
    setClipboard(QStringLiteral("12"));
    QSignalSpy finished(id, &QLineEdit::editingFinished);
    QWidget other;
    if (leaveBy == "widget") {
        widget<QTreeWidget>("twFav")->setFocus();
    } else if (leaveBy == "window") {
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
    } else {
        QTest::keyClick(id, Qt::Key_Return);
    }
    QCOMPARE(finished.size(), 1);
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
}

void TestMainWindow::linkButtons_data()
{
    QTest::addColumn<bool>("secondSet");
    QTest::addColumn<QStringList>("pages");
    QTest::addColumn<QStringList>("tips");

    QTest::newRow("first set") << false
                               << QStringList { "photos.php?id=", "photos.php?act=user&id=",
                                      "notes.php?id=", "questions.php?mid=", "friend.php?id=" }
                               << QStringList { "Photo albums", "Photo with", "Notes", "Questions",
                                      "Friends" };
    QTest::newRow("second set") << true
                                << QStringList { "video.php?id=", "video.php?act=tagview&id=",
                                       "audio.php?id=", "apps.php?mid=", "groups.php?id=" }
                                << QStringList { "Video", "Video with", "Music", "Applications",
                                       "Groups" };
}

void TestMainWindow::linkButtons()
{
    QFETCH(bool, secondSet);
    QFETCH(QStringList, pages);
    QFETCH(QStringList, tips);

    widget<QLineEdit>("leID")->setText(QStringLiteral("0123"));
    if (secondSet)
        QTest::mouseClick(widget<QPushButton>("bFunc"), Qt::LeftButton);
    const char *names[] = { "tbPhoto", "tbPhotoWith", "tbNotes", "tbQuestions", "tbFriends" };
    for (int i = 0; i < 5; ++i) {
        auto *button = widget<QToolButton>(names[i]);
        QCOMPARE(button->toolTip(), tips[i]);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(catcher.urls.size(), i + 1);
        QCOMPARE(catcher.urls.last().toString(QUrl::FullyEncoded),
            "http://social.test:8381/" + pages[i] + "0123");
    }
}

void TestMainWindow::setToggleWithoutId()
{
    auto *func = widget<QPushButton>("bFunc");
    QVERIFY(QIcon(":/images/btn_funcpressed.png").pixmap(20, 20).toImage()
        != QIcon(":/images/btn_func.png").pixmap(20, 20).toImage());
    QTest::mouseClick(func, Qt::LeftButton);
    QVERIFY(func->isChecked());
    QCOMPARE(func->icon().pixmap(20, 20).toImage(),
        QIcon(":/images/btn_funcpressed.png").pixmap(20, 20).toImage());
    QCOMPARE(widget<QToolButton>("tbNotes")->toolTip(), QStringLiteral("Music"));
    QVERIFY(!widget<QToolButton>("tbNotes")->isEnabled());
    window->on_tbNotes_clicked();
    QVERIFY(catcher.urls.isEmpty());

    QTest::mouseClick(func, Qt::LeftButton);
    QCOMPARE(func->icon().pixmap(20, 20).toImage(),
        QIcon(":/images/btn_func.png").pixmap(20, 20).toImage());
    QCOMPARE(widget<QToolButton>("tbNotes")->toolTip(), QStringLiteral("Notes"));
}

void TestMainWindow::screenNameFromClipboard_data()
{
    QTest::addColumn<QString>("clip");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("status");

    QTest::newRow("found") << "https://vk.com/anna.smirnova" << QByteArray("VK: Success\n1") << "1"
                           << "";
    QTest::newRow("on the configured host")
        << "http://social.test:8381/anna.smirnova" << QByteArray("VK: Success\n1") << "1"
        << "";
    QTest::newRow("digits in a name are not its ID")
        << "https://vk.com/david123" << QByteArray("VK: Success\n4821") << "4821"
        << "";
    QTest::newRow("not found") << "https://vk.com/david123" << QByteArray("VK: Error\nNo user")
                               << "5"
                               << "name david123 not found";
    QTest::newRow("not a number") << "https://vk.com/david123" << QByteArray("VK: Success\n12x")
                                  << "5"
                                  << "name david123 not found";
}

// A copied profile link with a screen name: the ID found is taken as a copied ID would be.
void TestMainWindow::screenNameFromClipboard()
{
    QFETCH(QString, clip);
    QFETCH(QByteArray, reply);
    QFETCH(QString, field);
    QFETCH(QString, status);

    UserInfoWidget &userInfo = window->userInfoWidget();
    userInfo.useOwnLogin = false;
    userInfo.show();
    const QString name = clip.section('/', -1);
    info->route("/vkresolve.php?name=" + name.toLatin1(), ScriptedReply::http(200, reply));
    widget<QLineEdit>("leID")->setText("5");
    setClipboard(clip);
    window->onTimer();
    QVERIFY(resolver()->isPending());
    QTRY_VERIFY(!resolver()->isPending());
    QCOMPARE(widget<QLineEdit>("leID")->text(), field);
    QCOMPARE(userInfo.shownUser(), field);
    window->on_tbPhoto_clicked();
    QCOMPARE(catcher.urls.last().toString(), "http://social.test:8381/photos.php?id=" + field);
    const QString shown = userInfo.findChild<QLabel *>("lName")->text();
    QVERIFY2(status.isEmpty() ? !shown.contains("not found") : shown.contains(status),
        qPrintable(shown));
}

void TestMainWindow::screenNameLookedUpOnce()
{
    window->userInfoWidget().useOwnLogin = false;
    info->route("/vkresolve.php?name=ann", ScriptedReply::http(200, "VK: Success\n98765"));
    info->route("/vkresolve.php?name=nobody", ScriptedReply::http(404, "VK: Error"));
    setClipboard("vk.com/ann");
    window->onTimer();
    QTRY_COMPARE(widget<QLineEdit>("leID")->text(), "98765");
    // The link stays on the clipboard: later ticks neither ask again nor undo a newer ID.
    widget<QLineEdit>("leID")->setText("7");
    window->onTimer();
    QVERIFY(!resolver()->isPending());
    QCOMPARE(widget<QLineEdit>("leID")->text(), "7");
    // A name that found nobody is not asked about at every tick either.
    setClipboard("vk.com/nobody");
    window->onTimer();
    QTRY_VERIFY(!resolver()->isPending());
    window->onTimer();
    QVERIFY(!resolver()->isPending());
    QCOMPARE(resolveRequests(), 2);
    // Copied again within the minute: answered from the cache, at once.
    setClipboard("https://m.vk.com/Ann");
    window->onTimer();
    QCOMPARE(widget<QLineEdit>("leID")->text(), "98765");
    QCOMPARE(resolveRequests(), 2);
}

void TestMainWindow::screenNameWithLookupsOff()
{
    window.reset(); // its exit would save the settings over these
    config->writeSettings({ { "useinfo", false } });
    makeWindow();
    auto *id = widget<QLineEdit>("leID");
    id->setText("5");
    for (const char *clip : { "https://vk.com/anna.smirnova", "https://vk.com/david123" }) {
        setClipboard(clip);
        window->onTimer();
        QVERIFY(!resolver()->isPending());
        QCOMPARE(id->text(), "5");
    }
    window->onTimer();
    QCOMPARE(resolveRequests(), 0);
}

void TestMainWindow::newerTextSupersedesLookup()
{
    window->userInfoWidget().useOwnLogin = false;
    info->route("/vkresolve.php", ScriptedReply::http(200, "VK: Success\n1").after(100));
    setClipboard("vk.com/anna.smirnova");
    window->onTimer();
    QTRY_COMPARE(resolveRequests(), 1);
    widget<QLineEdit>("leID")->setText("77");
    QVERIFY(!resolver()->isPending());
    QCOMPARE(widget<QLineEdit>("leID")->text(), "77");
}

void TestMainWindow::typedScreenName()
{
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    info->route("/vkresolve.php?name=john.carter", ScriptedReply::http(200, "VK: Success\n7"));
    auto *id = widget<QLineEdit>("leID");
    id->setFocus();
    QTRY_VERIFY(id->hasFocus());
    QTest::keyClicks(id, "vk.com/john.carter");
    QVERIFY(!resolver()->isPending());
    QTest::keyClick(id, Qt::Key_Return);
    QVERIFY(resolver()->isPending());
    QTRY_COMPARE(id->text(), "7");
    QCOMPARE(resolveRequests(), 1);
    window->on_tbFriends_clicked();
    QCOMPARE(catcher.urls.last().toString(), "http://social.test:8381/friend.php?id=7");
}

// The lookup has its own connection: the info window's name request in flight goes on.
void TestMainWindow::lookupLeavesNameRequestInFlight()
{
    UserInfoWidget &userInfo = window->userInfoWidget();
    userInfo.useOwnLogin = false;
    userInfo.show();
    info->route(
        "/vkinfo.php?id=1", ScriptedReply::http(200, "VK: Success\nAnna\nonline\n").after(150));
    info->route("/vkresolve.php?name=anna.smirnova", ScriptedReply::http(200, "VK: Success\n1"));
    setClipboard("vk.com/id1");
    window->onTimer();
    QTRY_COMPARE(info->count("/vkinfo.php?id=1"), 1);
    setClipboard("vk.com/anna.smirnova");
    window->onTimer();
    QTRY_VERIFY(!resolver()->isPending());
    QTRY_VERIFY(userInfo.findChild<QLabel *>("lName")->text().contains("Anna"));
    QCOMPARE(info->count("/vkinfo.php?id=1"), 1);
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
