// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "fuzz/parserchecks.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTest>

namespace {

// Seeds and findings, each in a folder named after its fuzz target.
const QStringList inputKinds = { QStringLiteral("corpus"), QStringLiteral("regressions") };

QDir kindDir(const QString &kind)
{
    return QDir(QStringLiteral(QUORVEL_FUZZ_DIR "/") + kind);
}

} // namespace

// Replays every seed and every input a fuzzer ever broke a parser with, through the same checks.
class TestFuzzRegressions final : public QObject {
    Q_OBJECT

private slots:
    void foldersNameTargets();
    void everyTargetHasSeeds();
    void replay_data();
    void replay();
};

void TestFuzzRegressions::foldersNameTargets()
{
    for (const QString &kind : inputKinds) {
        const QStringList folders = kindDir(kind).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString &folder : folders)
            QVERIFY2(ParserChecks::target(qPrintable(folder)), qPrintable(kind + '/' + folder));
    }
}

void TestFuzzRegressions::everyTargetHasSeeds()
{
    for (const ParserChecks::Target &target : ParserChecks::targets()) {
        const QDir seeds = kindDir(QStringLiteral("corpus")).filePath(target.name);
        QVERIFY2(!seeds.entryList(QDir::Files).isEmpty(), target.name);
    }
}

void TestFuzzRegressions::replay_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("path");
    for (const QString &kind : inputKinds) {
        for (const ParserChecks::Target &target : ParserChecks::targets()) {
            const QDir dir = kindDir(kind).filePath(target.name);
            for (const QFileInfo &file : dir.entryInfoList(QDir::Files, QDir::Name)) {
                const QString row = kind + '/' + target.name + '/' + file.fileName();
                QTest::newRow(qPrintable(row)) << QString(target.name) << file.filePath();
            }
        }
    }
}

void TestFuzzRegressions::replay()
{
    QFETCH(QString, target);
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray input = file.readAll();
    QElapsedTimer timer;
    timer.start();
    const char *problem = ParserChecks::target(qPrintable(target))->check(input);
    QVERIFY2(!problem, problem);
    // Hangs were findings too: each input must stay far below the fuzzers' 10 s limit.
    QVERIFY2(timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed()) + " ms"));
}

QTEST_MAIN(TestFuzzRegressions)
#include "tst_fuzzregressions.moc"
