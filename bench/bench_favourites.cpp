// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

// Loading, saving and showing large favourites lists, each next to the plain cost of the
// same work: reading the file's bytes, filling a QTreeWidget with the same rows.
#include "favourites/favouritesfile.h"
#include "mainwindow/quorvel.h"
#include "samplefavourites.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

class BenchFavourites : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void readBytes_data() { sizes(); }
    void readBytes();
    void load_data() { sizes(); }
    void load();
    void save_data() { sizes(); }
    void save();
    void plainTreeFill();
    void rebuild();

private:
    static void sizes();
    QString fileFor(int count) const { return dir.filePath(QString("list%1.qvl").arg(count)); }

    QTemporaryDir dir;
    QStringList ids;
    QHash<QString, QString> names;
    QHash<QString, Avatar> avatars;
    quorvel *window = nullptr;
};

void BenchFavourites::sizes()
{
    QTest::addColumn<int>("count");
    QTest::newRow("1000") << 1000;
    QTest::newRow("10000") << 10000;
}

void BenchFavourites::initTestCase()
{
    qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
    quorvel::setWorkingListFolder(dir.path());
    const SampleFavourites sample(10000);
    ids = sample.ids;
    names = sample.names;
    avatars = sample.avatars;
    for (int count : {1000, 10000})
        QVERIFY(saveFavouritesFile(fileFor(count), ids.mid(0, count), names, avatars));
    window = new quorvel;
}

void BenchFavourites::cleanupTestCase()
{
    delete window;
}

void BenchFavourites::readBytes()
{
    QFETCH(int, count);
    QBENCHMARK {
        QFile file(fileFor(count));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().isEmpty());
    }
}

void BenchFavourites::load()
{
    QFETCH(int, count);
    QBENCHMARK {
        window->loadFav(fileFor(count));
    }
    QCOMPARE(window->favourites().size(), count);
}

void BenchFavourites::save()
{
    QFETCH(int, count);
    window->loadFav(fileFor(count));
    const QString target = dir.filePath("saved.qvl");
    QBENCHMARK {
        QVERIFY(window->saveFav(target));
    }
}

void BenchFavourites::plainTreeFill()
{
    QTreeWidget tree;
    tree.setColumnCount(3);
    QBENCHMARK {
        tree.clear();
        QList<QTreeWidgetItem *> items;
        for (int i = 0; i < ids.size(); ++i)
            items << new QTreeWidgetItem({QString::number(i + 1), ids[i], names[ids[i]]});
        tree.addTopLevelItems(items);
    }
}

void BenchFavourites::rebuild()
{
    window->loadFav(fileFor(10000));
    QBENCHMARK {
        window->updateFav();
    }
}

QTEST_MAIN(BenchFavourites)
#include "bench_favourites.moc"
