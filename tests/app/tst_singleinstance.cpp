// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/singleinstance.h"

#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QString key = QStringLiteral("quorvel-test");

enum class Leftover { KilledOwner, DeadOwner, ForeignHost, EmptyFile };

QString lockPath(const QTemporaryDir &folder)
{
    return folder.filePath(key + QStringLiteral(".lock"));
}

} // namespace

Q_DECLARE_METATYPE(Leftover)

class TestSingleInstance : public QObject {
    Q_OBJECT

private slots:
    void secondStartShowsTheFirst();
    void leftoverLockIsTakenOver_data();
    void leftoverLockIsTakenOver();
    void liveSilentOwnerDoesNotHang_data();
    void liveSilentOwnerDoesNotHang();
    void onlyShowRequestsAreAnswered_data();
    void onlyShowRequestsAreAnswered();

private:
    std::unique_ptr<QProcess> startHelper(const QStringList &arguments);
    // Runs one helper to its end; its whole output, or "unfinished".
    QByteArray runHelper(const QStringList &arguments, int expectedExitCode);
    QByteArray nextLine(QProcess &helper);
    void leave(Leftover leftover, const QTemporaryDir &folder);
};

std::unique_ptr<QProcess> TestSingleInstance::startHelper(const QStringList &arguments)
{
    auto helper = std::make_unique<QProcess>();
    helper->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    helper->start(
        qEnvironmentVariable("QUORVEL_BIN_DIR") + QStringLiteral("/singleinstance_helper"),
        arguments);
    return helper;
}

QByteArray TestSingleInstance::runHelper(const QStringList &arguments, int expectedExitCode)
{
    const auto helper = startHelper(arguments);
    if (!helper->waitForFinished(15000))
        return "unfinished";
    if (helper->exitStatus() != QProcess::NormalExit || helper->exitCode() != expectedExitCode)
        return "exit code " + QByteArray::number(helper->exitCode());
    return helper->readAllStandardOutput();
}

QByteArray TestSingleInstance::nextLine(QProcess &helper)
{
    while (!helper.canReadLine()) {
        if (!helper.waitForReadyRead(15000))
            return "no line";
    }
    return helper.readLine().trimmed();
}

void TestSingleInstance::leave(Leftover leftover, const QTemporaryDir &folder)
{
    QFile lock(lockPath(folder));
    switch (leftover) {
    case Leftover::KilledOwner: {
        const auto owner = startHelper({ folder.path(), QStringLiteral("1000") });
        QCOMPARE(nextLine(*owner), "primary");
        owner->kill();
        QVERIFY(owner->waitForFinished(15000));
        break;
    }
    case Leftover::DeadOwner: {
        // A process that has come and gone leaves a PID nobody uses.
        const auto gone = startHelper({});
        QVERIFY(gone->waitForStarted(15000));
        const qint64 pid = gone->processId();
        QVERIFY(gone->waitForFinished(15000));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write(QByteArray::number(pid) + "\nsingleinstance_helper\n"
            + QSysInfo::machineHostName().toUtf8() + "\n");
        break;
    }
    case Leftover::ForeignHost:
        // A live PID, but written under another host name: Qt cannot tell it is stale.
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write(QByteArray::number(QCoreApplication::applicationPid())
            + "\nsingleinstance_helper\nelsewhere.example\n");
        break;
    case Leftover::EmptyFile:
        QVERIFY(lock.open(QIODevice::WriteOnly));
        break;
    }
}

void TestSingleInstance::secondStartShowsTheFirst()
{
    QTemporaryDir folder;
    const auto first = startHelper({ folder.path(), QStringLiteral("2") });
    QCOMPARE(nextLine(*first), "primary");
    for (int start = 0; start < 2; ++start) {
        QCOMPARE(runHelper({ folder.path(), QStringLiteral("0") }, 0), "secondary\n");
        QCOMPARE(nextLine(*first), "shown");
    }

    // Shown twice, the first one quits normally and gives the instance up.
    QVERIFY(first->waitForFinished(15000));
    QCOMPARE(first->exitCode(), 0);
    QVERIFY(!QFile::exists(lockPath(folder)));
    QCOMPARE(runHelper({ folder.path(), QStringLiteral("0") }, 0), "primary\n");
}

void TestSingleInstance::leftoverLockIsTakenOver_data()
{
    QTest::addColumn<Leftover>("leftover");
    QTest::newRow("owner killed") << Leftover::KilledOwner;
    QTest::newRow("owner's PID gone") << Leftover::DeadOwner;
    QTest::newRow("other host name") << Leftover::ForeignHost;
    QTest::newRow("empty lock file") << Leftover::EmptyFile;
}

void TestSingleInstance::leftoverLockIsTakenOver()
{
    QFETCH(Leftover, leftover);
    QTemporaryDir folder;
    leave(leftover, folder);
    QVERIFY(QFile::exists(lockPath(folder)));

    QCOMPARE(
        runHelper({ folder.path(), QStringLiteral("0"), QStringLiteral("300") }, 0), "primary\n");
}

void TestSingleInstance::liveSilentOwnerDoesNotHang_data()
{
    QTest::addColumn<bool>("listening");
    QTest::newRow("owner not listening") << false;
    QTest::newRow("owner listening, never answering") << true;
}

void TestSingleInstance::liveSilentOwnerDoesNotHang()
{
    QFETCH(bool, listening);
    QTemporaryDir folder;
    QLockFile owner(lockPath(folder));
    QVERIFY(owner.tryLock(0));
    QLocalServer mute;
    if (listening)
        QVERIFY(mute.listen(SingleInstance(folder.path(), key).serverName()));

    QCOMPARE(runHelper({ folder.path(), QStringLiteral("0"), QStringLiteral("300") }, 3),
        "unanswered\n");
    QVERIFY(QFile::exists(lockPath(folder)));
}

void TestSingleInstance::onlyShowRequestsAreAnswered_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<bool>("shown");
    QTest::newRow("show") << QByteArray("show\n") << true;
    QTest::newRow("other word") << QByteArray("open\n") << false;
    QTest::newRow("show with more") << QByteArray("show all\n") << false;
    QTest::newRow("binary") << QByteArray("\0\xff\n", 3) << false;
    QTest::newRow("endless line") << QByteArray(4096, 's') << false;
    QTest::newRow("silence") << QByteArray() << false;
}

void TestSingleInstance::onlyShowRequestsAreAnswered()
{
    QFETCH(QByteArray, request);
    QFETCH(bool, shown);
    QTemporaryDir folder;
    SingleInstance instance(folder.path(), key);
    instance.setAnswerTimeout(300);
    QVERIFY(instance.start() == SingleInstance::Role::Primary);
    QSignalSpy shows(&instance, &SingleInstance::showRequested);

    QLocalSocket client;
    client.connectToServer(instance.serverName());
    QVERIFY(client.waitForConnected(15000));
    client.write(request);
    // Answered or not, the running copy ends every conversation itself.
    QTRY_COMPARE(client.state(), QLocalSocket::UnconnectedState);
    QCOMPARE(client.readAll(), shown ? QByteArray("shown\n") : QByteArray());
    QCOMPARE(shows.size(), shown ? 1 : 0);
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
