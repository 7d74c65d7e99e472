// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

// What a screen reader hears: the accessible names Qt hands to AT-SPI (or to UI Automation and
// NSAccessibility), read here through QAccessible itself.
#include "app/language.h"
#include "mainwindow/quorvel.h"
#include "settings/settingsdialog.h"
#include "testsupport/tempconfig.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QPushButton>
#include <QTest>
#include <QTranslator>

#include <memory>

namespace {

QString spokenName(QWidget *widget)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QStringLiteral("<no interface>");
}

// The label a screen reader reads for a control: Qt relates a buddy label to its field.
QString labelOf(QWidget *widget)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    const auto labels = face->relations(QAccessible::Label);
    return labels.isEmpty() ? QString() : labels.first().first->text(QAccessible::Name);
}

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void mainWindowNames_data();
    void mainWindowNames();
    void everyControlHasAName();
    void linkNamesFollowTheSet();
    void namesInRussian();
    void infoWindowNames();
    void preferencesNames_data();
    void preferencesNames();

private:
    QWidget *child(QWidget *parent, const QString &name)
    {
        auto *widget = parent->findChild<QWidget *>(name);
        if (!widget)
            qFatal("no widget %s", qPrintable(name));
        return widget;
    }

    std::unique_ptr<TempConfig> config;
    std::unique_ptr<quorvel> window;
};

void TestAccessibility::init()
{
    config = std::make_unique<TempConfig>();
    quorvel::setWorkingListFolder(config->path());
    window = std::make_unique<quorvel>();
}

void TestAccessibility::cleanup()
{
    window.reset();
    config.reset();
}

void TestAccessibility::mainWindowNames_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("name");
    QTest::newRow("ID field, by its label") << "leID"
                                            << "User ID";
    QTest::newRow("about") << "bAbout"
                           << "About";
    QTest::newRow("preferences") << "bSettings"
                                 << "Preferences";
    QTest::newRow("minimise") << "bMinimize"
                              << "Minimize";
    QTest::newRow("close") << "bClose"
                           << "Close/Minimize";
    QTest::newRow("set toggle") << "bFunc"
                                << "Change \"links buttons\" function";
    QTest::newRow("info window") << "bOpenInfo"
                                 << "Open/close user info window";
    QTest::newRow("green plus") << "bAddFav"
                                << "Add user to the favorite list";
    QTest::newRow("green minus") << "bDeleteFav"
                                 << "Remove user from the favorite list";
    QTest::newRow("photos") << "tbPhoto"
                            << "Photo albums";
    QTest::newRow("photos with") << "tbPhotoWith"
                                 << "Photo with";
    QTest::newRow("notes") << "tbNotes"
                           << "Notes";
    QTest::newRow("questions") << "tbQuestions"
                               << "Questions";
    QTest::newRow("friends") << "tbFriends"
                             << "Friends";
    QTest::newRow("clear list") << "bFavNew"
                                << "Clear favorite users list";
    QTest::newRow("load list") << "bFavLoad"
                               << "Load favorite users list";
    QTest::newRow("save list") << "bFavSave"
                               << "Save favorite users list";
    QTest::newRow("add") << "bFavPlus"
                         << "Add user to the favorite list";
    QTest::newRow("up") << "bFavUp"
                        << "Move user's position up";
    QTest::newRow("down") << "bFavDown"
                          << "Move user's position down";
    QTest::newRow("remove") << "bFavMinus"
                            << "Remove user from the favorite list";
    QTest::newRow("refresh") << "bFavRefresh"
                             << "Reload user info from the server";
    QTest::newRow("status") << "bFavStatus"
                            << "Get user online status";
    QTest::newRow("list") << "twFav"
                          << "Favorite users";
}

void TestAccessibility::mainWindowNames()
{
    QFETCH(QString, object);
    QFETCH(QString, name);
    QWidget *widget = child(window.get(), object);
    QCOMPARE(spokenName(widget), name);
    // The tooltip says the same to a sighted user.
    if (object != "leID" && object != "twFav")
        QCOMPARE(widget->toolTip(), name);
}

void TestAccessibility::everyControlHasAName()
{
    // Whatever takes the keyboard focus is a control a screen reader lands on.
    QStringList unnamed;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (widget->focusPolicy() & Qt::TabFocus && !widget->objectName().startsWith("qt_")
            && spokenName(widget).trimmed().isEmpty())
            unnamed << widget->objectName();
    }
    QCOMPARE(unnamed, QStringList());
}

void TestAccessibility::linkNamesFollowTheSet()
{
    auto *toggle = qobject_cast<QPushButton *>(child(window.get(), "bFunc"));
    toggle->click();
    QCOMPARE(spokenName(child(window.get(), "tbPhoto")), QStringLiteral("Video"));
    QCOMPARE(spokenName(child(window.get(), "tbFriends")), QStringLiteral("Groups"));
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(toggle);
    QVERIFY(face->state().checked);
    toggle->click();
    QCOMPARE(spokenName(child(window.get(), "tbPhoto")), QStringLiteral("Photo albums"));
}

void TestAccessibility::namesInRussian()
{
    QTranslator translator;
    QVERIFY(loadTranslation(translator, 1, { qEnvironmentVariable("QUORVEL_BIN_DIR") }));
    QCoreApplication::installTranslator(&translator);
    window = std::make_unique<quorvel>();
    const QString field = spokenName(child(window.get(), "leID"));
    const QString photos = spokenName(child(window.get(), "tbPhoto"));
    const QString list = spokenName(child(window.get(), "twFav"));
    qobject_cast<QPushButton *>(child(window.get(), "bFunc"))->click();
    const QString video = spokenName(child(window.get(), "tbPhoto"));
    const QString toggle = spokenName(child(window.get(), "bFunc"));
    window.reset();
    QCoreApplication::removeTranslator(&translator);

    QCOMPARE(field, QString::fromUtf8("ID пользователя"));
    QCOMPARE(photos, QString::fromUtf8("Фотоальбомы"));
    QCOMPARE(video, QString::fromUtf8("Видеозаписи"));
    QCOMPARE(list, QString::fromUtf8("Избранные пользователи"));
    QVERIFY(!toggle.isEmpty() && toggle.at(0).script() == QChar::Script_Cyrillic);
}

void TestAccessibility::infoWindowNames()
{
    UserInfoWidget &info = window->userInfoWidget();
    QCOMPARE(spokenName(child(&info, "bClose")), QStringLiteral("Close"));
    QCOMPARE(spokenName(child(&info, "bStatus")), QStringLiteral("Update online status"));
    QCOMPARE(spokenName(child(&info, "bRefresh")), QStringLiteral("Update user info"));
    QCOMPARE(spokenName(child(&info, "lPix")), QStringLiteral("User's photo"));
}

void TestAccessibility::preferencesNames_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label");
    const QString language("Application language (restart application to apply)");
    // On Linux a combo box's name is its current item; the label comes as a relation, as the
    // group box around a control does.
#ifdef Q_OS_UNIX
    QTest::newRow("language") << "cmbLang"
                              << "English" << language;
#else
    QTest::newRow("language") << "cmbLang" << language << language;
#endif
    QTest::newRow("e-mail") << "leEmail"
                            << "Login (e-mail)"
                            << "Login (e-mail)";
    QTest::newRow("password") << "lePass"
                              << "Password"
                              << "Password";
    QTest::newRow("period") << "sbOnlinePeriod"
                            << "Autoupdate online status for the users list every"
                            << "Network settings";
    QTest::newRow("a check box, by its text") << "cbClipboard"
                                              << "Watch the clipboard for the ID"
                                              << "Common settings";
}

void TestAccessibility::preferencesNames()
{
    QFETCH(QString, object);
    QFETCH(QString, name);
    QFETCH(QString, label);
    SettingsDialog dialog;
    QCOMPARE(spokenName(child(&dialog, object)), name);
    QCOMPARE(labelOf(child(&dialog, object)), label);
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
