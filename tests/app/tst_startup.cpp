// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/language.h"
#include "app/traynotice.h"
#include "mainwindow/dialogs.h"
#include "testsupport/tempconfig.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QSettings>
#include <QTest>
#include <QTranslator>

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void languageChoice_data();
    void languageChoice();
    void firstStartFollowsLocale_data();
    void firstStartFollowsLocale();
    void translationFiles_data();
    void translationFiles();
    void translationFoundBesideProgram();
    void russianCatalogueTranslatesForm();
    void qtOwnTextsInRussian();
    void noTrayExitsWithStatusOne();
    void missingTrayMessage_data();
    void missingTrayMessage();
    void noMessageBoxOnHeadlessPlatform();

private:
    QString binDir() const { return qEnvironmentVariable("QUORVEL_BIN_DIR"); }
};

void TestStartup::languageChoice_data()
{
    QTest::addColumn<QVariant>("installer");
    QTest::addColumn<QVariant>("language");
    QTest::addColumn<uint>("expected");

    const QVariant absent;
    QTest::newRow("fresh store") << absent << absent << 1u;
    QTest::newRow("Russian installer") << QVariant("1049") << absent << 1u;
    QTest::newRow("English installer") << QVariant("1033") << absent << 0u;
    QTest::newRow("installer with blank") << QVariant("1049 ") << absent << 0u;
    QTest::newRow("stored English wins") << QVariant("1049") << QVariant(0) << 0u;
    QTest::newRow("stored Russian wins") << QVariant("1033") << QVariant(1) << 1u;
    QTest::newRow("unparsable is 0") << absent << QVariant("ru") << 0u;
    QTest::newRow("out of range kept") << absent << QVariant(7) << 7u;
}

void TestStartup::languageChoice()
{
    QFETCH(QVariant, installer);
    QFETCH(QVariant, language);
    QFETCH(uint, expected);

    TempConfig config;
    {
        QSettings store(QSettings::NativeFormat, QSettings::UserScope, "nadrix", "quorvel");
        if (installer.isValid())
            store.setValue("Installer Language", installer);
        if (language.isValid())
            store.setValue("language", language);
    }
    // A fresh store object reads the file back, as the next start does.
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, "nadrix", "quorvel");
    QCOMPARE(readLanguage(store), expected);
}

void TestStartup::firstStartFollowsLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<QString>("installer");
    QTest::addColumn<uint>("expected");

    const QVariantMap fresh;
    QTest::newRow("Russian") << "ru_RU" << fresh << "1049" << 1u;
    QTest::newRow("Russian in Ukraine") << "ru_UA" << fresh << "1049" << 1u;
    QTest::newRow("English") << "en_US" << fresh << "1033" << 0u;
    QTest::newRow("British") << "en_GB" << fresh << "1033" << 0u;
    QTest::newRow("German") << "de_DE" << fresh << "1033" << 0u;
    QTest::newRow("Ukrainian") << "uk_UA" << fresh << "1033" << 0u;
    QTest::newRow("C locale") << "C" << fresh << "1033" << 0u;
    QTest::newRow("installer's choice kept")
        << "en_US" << QVariantMap { { "Installer Language", "1049" } } << "1049" << 1u;
    QTest::newRow("stored language kept, nothing written")
        << "ru_RU" << QVariantMap { { "language", 0 } } << "" << 0u;
}

void TestStartup::firstStartFollowsLocale()
{
    QFETCH(QString, locale);
    QFETCH(QVariantMap, stored);
    QFETCH(QString, installer);
    QFETCH(uint, expected);

    TempConfig config;
    config.writeSettings(stored);
    {
        QSettings store(QSettings::NativeFormat, QSettings::UserScope, "nadrix", "quorvel");
        writeInstallerLanguage(store, QLocale(locale));
    }
    QFile file(config.settingsFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QCOMPARE(text.contains("Installer%20Language=" + installer.toLatin1()), !installer.isEmpty());
    QCOMPARE(text.contains("Installer%20Language"), !installer.isEmpty());

    QSettings store(QSettings::NativeFormat, QSettings::UserScope, "nadrix", "quorvel");
    // A second start finds the key and leaves it.
    writeInstallerLanguage(store, QLocale(locale == "ru_RU" ? "en_US" : "ru_RU"));
    QCOMPARE(store.value("Installer Language").toString(), installer);
    QCOMPARE(readLanguage(store), expected);
}

void TestStartup::translationFiles_data()
{
    QTest::addColumn<uint>("language");
    QTest::addColumn<QString>("file");
    QTest::newRow("English") << 0u << "quorvel_en.qm";
    QTest::newRow("Russian") << 1u << "quorvel_ru.qm";
    QTest::newRow("other") << 2u << "";
}

void TestStartup::translationFiles()
{
    QFETCH(uint, language);
    QFETCH(QString, file);
    QCOMPARE(translationFileName(language), file);
}

void TestStartup::translationFoundBesideProgram()
{
    QTemporaryDir empty;
    QTranslator translator;
    QVERIFY(!loadTranslation(translator, 1, {empty.path()}));
    QVERIFY(loadTranslation(translator, 1, {empty.path(), binDir()}));
    QVERIFY(translator.filePath().startsWith(binDir()));
    QVERIFY(!loadTranslation(translator, 5, {binDir()}));
}

void TestStartup::russianCatalogueTranslatesForm()
{
    QTranslator translator;
    QVERIFY(loadTranslation(translator, 1, {binDir()}));
    QCoreApplication::installTranslator(&translator);
    const QString userId = QCoreApplication::translate("quorvelClass", "User ID");
    const QString friends = QCoreApplication::translate("quorvel", "Friends");
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(userId, QString::fromUtf8("ID пользователя"));
    QCOMPARE(friends, QString::fromUtf8("Друзья"));
}

void TestStartup::qtOwnTextsInRussian()
{
    QTranslator translator;
    QVERIFY(!loadQtTranslation(translator, 0, {binDir()}));
    if (!loadQtTranslation(translator, 1, {binDir()}))
        QSKIP("Qt's Russian catalogue is not installed (qt6-translations-l10n)");
    QCoreApplication::installTranslator(&translator);
    const QString cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(cancel, QString::fromUtf8("Отмена"));
}

void TestStartup::noTrayExitsWithStatusOne()
{
    TempConfig config;
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", config.path());
    program.setProcessEnvironment(env);
    program.start(binDir() + "/quorvel");
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    QVERIFY(program.readAllStandardError().contains("no system tray"));
    // Nothing was created: no settings written.
    QVERIFY(!QFile::exists(config.settingsFile()));
}

void TestStartup::missingTrayMessage_data()
{
    QTest::addColumn<uint>("language");
    QTest::addColumn<QString>("says");
    QTest::newRow("English") << 0u << "this desktop has none";
    QTest::newRow("Russian") << 1u << QString::fromUtf8("работает в системном трее");
}

void TestStartup::missingTrayMessage()
{
    QFETCH(uint, language);
    QFETCH(QString, says);
    TempConfig config;
    config.writeSettings({ { "language", language } });
    Dialogs::reset();
    Dialogs::setNextAnswer(QMessageBox::Ok);
    showMissingTrayMessage();
    QCOMPARE(Dialogs::lastTitle(), QStringLiteral("Quorvel"));
    QVERIFY2(Dialogs::lastText().contains(says), qPrintable(Dialogs::lastText()));
    QVERIFY(Dialogs::lastText().contains("AppIndicator and KStatusNotifierItem Support"));
    QVERIFY(Dialogs::lastText().contains("gnome-shell-extension-appindicator"));
    // The catalogue served the box alone.
    QCOMPARE(QCoreApplication::translate("TrayNotice", "Quorvel"), QStringLiteral("Quorvel"));
    QCOMPARE(QCoreApplication::translate("quorvelClass", "User ID"), QStringLiteral("User ID"));
}

void TestStartup::noMessageBoxOnHeadlessPlatform()
{
    Dialogs::reset();
    Dialogs::setNextAnswer(QMessageBox::Ok);
    reportMissingTray();
    QVERIFY(Dialogs::lastText().isEmpty());
    Dialogs::reset();
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
