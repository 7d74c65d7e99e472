// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

// Cost of one clipboard-watch tick of the real main window over 1000-character texts.
#include "mainwindow/quorvel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

class BenchClipboard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        quorvel::setWorkingListFolder(config.path());
        window = new quorvel;
        field = window->findChild<QLineEdit *>(QStringLiteral("leID"));
    }
    void cleanupTestCase() { delete window; }

    void tick_data()
    {
        QTest::addColumn<QString>("clip");
        QTest::addColumn<bool>("sameAsField");
        QTest::newRow("no ID") << QString(1000, QLatin1Char('a')) << false;
        QTest::newRow("new ID") << QString(QString(994, QLatin1Char('a')) + "id=123") << false;
        QTest::newRow("field's own text") << QString(QString(994, QLatin1Char('a')) + "id=123")
                                          << true;
    }

    void tick()
    {
        QFETCH(QString, clip);
        QFETCH(bool, sameAsField);
        QGuiApplication::clipboard()->setText(clip);
        QBENCHMARK {
            // A new ID each round: reset so the tick always finds and takes it.
            field->setText(sameAsField ? clip : QStringLiteral("1"));
            window->onTimer();
        }
    }

private:
    QTemporaryDir config;
    quorvel *window = nullptr;
    QLineEdit *field = nullptr;
};

QTEST_MAIN(BenchClipboard)
#include "bench_clipboard.moc"
