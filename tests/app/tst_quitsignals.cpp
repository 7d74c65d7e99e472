// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "favourites/favouritesfile.h"
#include "testsupport/tempconfig.h"

#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTest>

#include <csignal>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

void writeList(const QString &path, const QStringList &ids)
{
    QHash<QString, QString> names;
    for (const QString &id : ids)
        names.insert(id, "User " + id);
    QVERIFY(saveFavouritesFile(path, ids, names, {}));
}

#ifdef Q_OS_UNIX
quint64 inodeOf(const QString &path)
{
    struct stat status { };
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? quint64(status.st_ino) : 0;
}
#endif

} // namespace

class TestQuitSignals : public QObject {
    Q_OBJECT

private slots:
    void signalEndsAsExitDoes_data();
    void signalEndsAsExitDoes();
};

void TestQuitSignals::signalEndsAsExitDoes_data()
{
    QTest::addColumn<int>("signal");
    // Without an added user, the signal comes before the working list is read.
    QTest::addColumn<QString>("added");
    QTest::addColumn<QStringList>("saved");
#ifdef Q_OS_UNIX
    const QStringList list = { "11", "12", "13" };
    QTest::newRow("SIGTERM") << int(SIGTERM) << "4242" << list + QStringList { "4242" };
    QTest::newRow("SIGHUP") << int(SIGHUP) << "4242" << list + QStringList { "4242" };
    QTest::newRow("SIGINT") << int(SIGINT) << "4242" << list + QStringList { "4242" };
    QTest::newRow("SIGTERM before the list is in") << int(SIGTERM) << "" << list;
    // The helper sends it to itself before the application object exists.
    QTest::newRow("SIGTERM while starting") << int(SIGTERM) << "early" << list;
#endif
}

void TestQuitSignals::signalEndsAsExitDoes()
{
#ifndef Q_OS_UNIX
    QSKIP("no quit signals here");
#else
    QFETCH(int, signal);
    QFETCH(QString, added);
    QFETCH(QStringList, saved);
    TempConfig config;
    const QString working = config.path() + "/quorvel.qvl";
    writeList(working, { "11", "12", "13" });
    const QByteArray before = [&] {
        QFile file(working);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    const quint64 inode = inodeOf(working);
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", config.path());
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const bool early = added == "early";
    QStringList arguments = { config.path() };
    if (!added.isEmpty())
        arguments << added;
    program.start(qEnvironmentVariable("QUORVEL_BIN_DIR") + "/quitsignal_helper", arguments);
    QVERIFY(program.waitForStarted());
    QVERIFY(program.waitForReadyRead(30000));
    QCOMPARE(program.readLine().trimmed(), QByteArray("ready"));
    if (!early) {
        QCOMPARE(inodeOf(working), inode);
        ::kill(pid_t(program.processId()), signal);
    }
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);

    // The exit save wrote a new file holding the whole list and the session's change, and
    // the settings were written.
    QVERIFY(inodeOf(working) != inode);
    QFile list(working);
    QVERIFY(list.open(QIODevice::ReadOnly));
    QList<FavouriteRecord> records;
    QCOMPARE(readFavourites(&list, &records), ListRead::Whole);
    QStringList ids;
    for (const FavouriteRecord &record : std::as_const(records))
        ids << record.id;
    QCOMPARE(ids, saved);
    QCOMPARE(records.at(0).name, QStringLiteral("User 11"));
    if (added.isEmpty() || early) {
        list.seek(0);
        QCOMPARE(list.readAll(), before);
    }
    QSettings store(config.settingsFile(), QSettings::IniFormat);
    QVERIFY(store.contains("watchclipboard"));
#endif
}

QTEST_GUILESS_MAIN(TestQuitSignals)
#include "tst_quitsignals.moc"
