// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "favourites/favouritesfile.h"
#include "mainwindow/preferences.h"
#include "testsupport/servicesprocess.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// quorvel-demo-setup, read back with the program's own readers.
class TestDemoSetup : public QObject {
    Q_OBJECT

private slots:
    void writesPreferencesAndFavourites();
    void keepsWhatIsThere();

private:
    static int runSetup(const QString &configHome, const QString &programFolder);
};

int TestDemoSetup::runSetup(const QString &configHome, const QString &programFolder)
{
    QProcess setup;
    setup.start(qEnvironmentVariable("QUORVEL_BIN_DIR") + "/quorvel-demo-setup",
        { ServicesProcess::dataFolder(), configHome, programFolder });
    if (!setup.waitForFinished(10000))
        return -1;
    return setup.exitCode();
}

void TestDemoSetup::writesPreferencesAndFavourites()
{
    QTemporaryDir config;
    QTemporaryDir program;
    QCOMPARE(runSetup(config.path(), program.path()), 0);

    QSettings store(config.filePath("nadrix/quorvel.conf"), QSettings::IniFormat);
    const Preferences prefs = loadPreferences(store);
    QVERIFY(prefs.ownLogin);
    QVERIFY(prefs.checkOnlineStatus);
    QCOMPARE(prefs.userLogin, "demo@quorvel.local");
    QCOMPARE(prefs.userPassword, "demo1234");
    QVERIFY(!store.value("ul").toString().contains("demo"));

    QFile file(program.filePath("quorvel.qvl"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QList<FavouriteRecord> records;
    QCOMPARE(readFavourites(&file, &records), ListRead::Whole);
    QCOMPARE(records.size(), 8);
    QCOMPARE(records.at(0).id, "1");
    QCOMPARE(records.at(0).name, u"Анна Смирнова"_s);
    QCOMPARE(records.at(0).avatar.pixmap().size(), QSize(100, 134));
    QCOMPARE(records.at(5).id, "4096");
    QVERIFY(records.at(5).avatar.isNull());
}

void TestDemoSetup::keepsWhatIsThere()
{
    QTemporaryDir config;
    QTemporaryDir program;
    QVERIFY(QDir().mkpath(config.filePath("nadrix")));
    {
        QSettings store(config.filePath("nadrix/quorvel.conf"), QSettings::IniFormat);
        store.setValue("ownlogin", false);
    }
    QFile list(program.filePath("quorvel.qvl"));
    QVERIFY(list.open(QIODevice::WriteOnly));
    list.write("mine");
    list.close();

    QCOMPARE(runSetup(config.path(), program.path()), 0);
    QSettings store(config.filePath("nadrix/quorvel.conf"), QSettings::IniFormat);
    QCOMPARE(store.allKeys(), QStringList { "ownlogin" });
    QVERIFY(list.open(QIODevice::ReadOnly));
    QCOMPARE(list.readAll(), "mine");
}

QTEST_MAIN(TestDemoSetup)
#include "tst_demosetup.moc"
