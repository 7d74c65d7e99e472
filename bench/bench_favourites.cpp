// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

// Loading, saving and showing large favourites lists, each next to the plain cost of the
// same work: reading the file's bytes, filling a QTreeWidget with the same rows. Lists with
// photo-like pictures take minutes to make: with LISTS=DIR, p1000.qvl and p10000.qvl from
// there (as bench/startup.sh keeps them) are used, else a 1,000-user one is made.
#include "favourites/favouritesfile.h"
#include "mainwindow/quorvel.h"
#include "net/httpinfo.h"
#include "net/replyparser.h"
#include "samplefavourites.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

class BenchFavourites : public QObject {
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
    void multiStatusReply();

private:
    static void sizes();
    QString fileFor(const QString &list) const { return dir.filePath(list + ".qvl"); }

    QTemporaryDir dir;
    QStringList ids;
    QHash<QString, QString> names;
    QHash<QString, Avatar> avatars;
    quorvel *window = nullptr;
};

void BenchFavourites::sizes()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("count");
    QTest::newRow("1000") << "q1000" << 1000;
    QTest::newRow("10000") << "q10000" << 10000;
    QTest::newRow("1000 photo-like") << "p1000" << 1000;
    if (QFileInfo::exists(qEnvironmentVariable("LISTS") + "/p10000.qvl"))
        QTest::newRow("10000 photo-like") << "p10000" << 10000;
}

void BenchFavourites::initTestCase()
{
    qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
    quorvel::setWorkingListFolder(dir.path());
    const SampleFavourites sample(10000);
    ids = sample.ids;
    names = sample.names;
    avatars = sample.avatars;
    for (int count : { 1000, 10000 })
        QVERIFY(saveFavouritesFile(
            fileFor(QString("q%1").arg(count)), ids.mid(0, count), names, avatars));
    const QString kept = qEnvironmentVariable("LISTS");
    for (const QString list : { "p1000", "p10000" }) {
        if (QFileInfo::exists(kept + "/" + list + ".qvl"))
            QVERIFY(QFile::copy(kept + "/" + list + ".qvl", fileFor(list)));
    }
    if (!QFileInfo::exists(fileFor("p1000"))) {
        const SampleFavourites photos(1000, SampleFavourites::Photo);
        QVERIFY(saveFavouritesFile(fileFor("p1000"), photos.ids, photos.names, photos.avatars));
    }
    window = new quorvel;
}

void BenchFavourites::cleanupTestCase()
{
    delete window;
}

void BenchFavourites::readBytes()
{
    QFETCH(QString, list);
    QBENCHMARK
    {
        QFile file(fileFor(list));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().isEmpty());
    }
}

void BenchFavourites::load()
{
    QFETCH(QString, list);
    QFETCH(int, count);
    QBENCHMARK
    {
        window->loadFav(fileFor(list));
    }
    QCOMPARE(window->favourites().size(), count);
}

void BenchFavourites::save()
{
    QFETCH(QString, list);
    window->loadFav(fileFor(list));
    const QString target = dir.filePath("saved.qvl");
    QBENCHMARK
    {
        QVERIFY(window->saveFav(target));
    }
}

void BenchFavourites::plainTreeFill()
{
    QTreeWidget tree;
    tree.setColumnCount(3);
    QBENCHMARK
    {
        tree.clear();
        QList<QTreeWidgetItem *> items;
        for (int i = 0; i < ids.size(); ++i)
            items << new QTreeWidgetItem({ QString::number(i + 1), ids[i], names[ids[i]] });
        tree.addTopLevelItems(items);
    }
}

void BenchFavourites::rebuild()
{
    window->loadFav(fileFor("q10000"));
    QBENCHMARK
    {
        window->updateFav();
    }
}

// A whole-list reply of 10,000 lines on the GUI thread, as the client hands it on: the text read
// and split, the info window's look for its user, every state stored and the lights set. The
// states flip between runs, so every light changes each time.
void BenchFavourites::multiStatusReply()
{
    window->loadFav(fileFor("q10000"));
    QByteArray replies[2] = { "VK: Success\n", "VK: Success\n" };
    for (int i = 0; i < ids.size(); ++i) {
        const bool online = i % 3 == 0;
        replies[0] += ids[i].toLatin1() + (online ? "=online\n" : "=offline\n");
        replies[1] += ids[i].toLatin1() + (online ? "=offline\n" : "=online\n");
    }
    UserInfoWidget &info = window->userInfoWidget();
    info.setUser(ids.last(), true);
    int run = 0;
    QBENCHMARK
    {
        const QByteArray &reply = replies[run++ % 2];
        info.client()->statusList
            = ReplyParser::parseMultiStatusReply(ReplyParser::replyText(reply));
        QMetaObject::invokeMethod(&info, "onMultiStatusReceived", Qt::DirectConnection);
    }
    QVERIFY(window->favouriteStatus(ids.first()) != 0);
}

QTEST_MAIN(BenchFavourites)
#include "bench_favourites.moc"
