// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "favourites/favouritesfile.h"
#include "testsupport/tempconfig.h"

#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTest>

#include <csignal>

class TestQuitSignals : public QObject {
    Q_OBJECT

private slots:
    void signalEndsAsExitDoes_data();
    void signalEndsAsExitDoes();
};

void TestQuitSignals::signalEndsAsExitDoes_data()
{
    QTest::addColumn<int>("signal");
#ifdef Q_OS_UNIX
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGHUP") << int(SIGHUP);
    QTest::newRow("SIGINT") << int(SIGINT);
#endif
}

void TestQuitSignals::signalEndsAsExitDoes()
{
#ifndef Q_OS_UNIX
    QSKIP("no quit signals here");
#else
    QFETCH(int, signal);
    TempConfig config;
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", config.path());
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(
        qEnvironmentVariable("QUORVEL_BIN_DIR") + "/quitsignal_helper", { config.path(), "4242" });
    QVERIFY(program.waitForStarted());
    QVERIFY(program.waitForReadyRead(30000));
    QCOMPARE(program.readLine().trimmed(), QByteArray("ready"));
    QVERIFY(!QFile::exists(config.path() + "/quorvel.qvl"));

    ::kill(pid_t(program.processId()), signal);
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);

    // The session's change is on disk, and the settings were written.
    QFile list(config.path() + "/quorvel.qvl");
    QVERIFY(list.open(QIODevice::ReadOnly));
    QList<FavouriteRecord> records;
    QCOMPARE(readFavourites(&list, &records), ListRead::Whole);
    QCOMPARE(records.size(), 1);
    QCOMPARE(records.at(0).id, QStringLiteral("4242"));
    QSettings store(config.settingsFile(), QSettings::IniFormat);
    QVERIFY(store.contains("watchclipboard"));
#endif
}

QTEST_GUILESS_MAIN(TestQuitSignals)
#include "tst_quitsignals.moc"
