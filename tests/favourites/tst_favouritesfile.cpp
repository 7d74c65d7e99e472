#include "favourites/favouritesfile.h"

#include <QBuffer>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

const QByteArray header = QByteArray::fromHex("0000000E004E00610064007200690078"
                                              "0031");

QByteArray utf16String(const QString &text)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << text;
    return bytes;
}

QPixmap portrait(QColor colour, QSize size = { 100, 134 })
{
    QPixmap picture(size);
    picture.fill(colour);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRect(QPoint(20, 20), size / 2));
    return picture;
}

QByteArray writeList(const QStringList &ids, const QHash<QString, QString> &names,
    const QHash<QString, Avatar> &avatars)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!writeFavourites(&buffer, ids, names, avatars))
        return {};
    return bytes;
}

QList<FavouriteRecord> readList(QByteArray bytes, bool *ours = nullptr)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QList<FavouriteRecord> records;
    const bool result = readFavourites(&buffer, &records);
    if (ours)
        *ours = result;
    return records;
}

} // namespace

class TestFavouritesFile : public QObject {
    Q_OBJECT

private slots:
    void headerOnly();
    void byteExactRecords();
    void roundTripWithPictures();
    void pngBytesKeptAsTheyAre();
    void otherPictureFormatBecomesPng();
    void cutShortPictureLeavesNoOldMemory_data();
    void cutShortPictureLeavesNoOldMemory();
    void foreignFiles_data();
    void foreignFiles();
    void truncatedAtEveryByte();
    void damagedFields_data();
    void damagedFields();
    void duplicateIdsKept();
    void manyRecords();
    void saveReplacesWholeFile();
    void failedSaveSaysWhyAndKeepsOldFile_data();
    void failedSaveSaysWhyAndKeepsOldFile();
};

void TestFavouritesFile::headerOnly()
{
    const QByteArray bytes = writeList({}, {}, {});
    QCOMPARE(bytes.size(), 18);
    QCOMPARE(bytes, header);
    bool ours = false;
    QVERIFY(readList(bytes, &ours).isEmpty());
    QVERIFY(ours);
}

void TestFavouritesFile::byteExactRecords()
{
    // "12" was added without a known name; "34" never had one set.
    const QByteArray bytes = writeList({ "12", "34" }, { { "12", "" } }, {});
    const QByteArray expected = header
        + QByteArray::fromHex("00000004"
                              "00310032"
                              "00000000"
                              "00000000"
                              "00000004"
                              "00330034"
                              "FFFFFFFF"
                              "00000000");
    QCOMPARE(bytes.toHex(), expected.toHex());

    const QList<FavouriteRecord> records = readList(bytes);
    QCOMPARE(records.size(), 2);
    QCOMPARE(records[0].id, QStringLiteral("12"));
    QVERIFY(records[0].name.isEmpty() && !records[0].name.isNull());
    QVERIFY(records[1].name.isNull());
    QVERIFY(records[0].avatar.isNull() && records[1].avatar.isNull());
}

void TestFavouritesFile::roundTripWithPictures()
{
    const QPixmap red = portrait(Qt::red);
    const QPixmap small = portrait(Qt::darkGreen, { 50, 50 });
    const QStringList ids = { "1", "0042", "99999999999999999999" };
    const QHash<QString, QString> names = { { "1", QString::fromUtf8("Анна Каренина") },
        { "0042", "Tom <b>&\"x\"</b>" }, { "99999999999999999999", "" } };
    const QHash<QString, Avatar> avatars = { { "1", red }, { "0042", small } };

    const QByteArray bytes = writeList(ids, names, avatars);
    // Marker 1 and a whole PNG follow the first name.
    const qsizetype at = header.size() + utf16String("1").size() + utf16String(names["1"]).size();
    QCOMPARE(bytes.mid(at, 4).toHex(), QByteArray("00000001"));
    QVERIFY(isPng(bytes.mid(at + 4)));

    const QList<FavouriteRecord> records = readList(bytes);
    QCOMPARE(records.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(records[i].id, ids[i]);
        QCOMPARE(records[i].name, names[ids[i]]);
    }
    QCOMPARE(records[0].avatar.pixmap().toImage(), red.toImage());
    QCOMPARE(records[1].avatar.pixmap().toImage(), small.toImage());
    QVERIFY(records[2].avatar.isNull());
}

void TestFavouritesFile::pngBytesKeptAsTheyAre()
{
    const QByteArray bytes
        = writeList({ "7" }, { { "7", "Seven" } }, { { "7", portrait(Qt::blue) } });
    const QList<FavouriteRecord> records = readList(bytes);
    QCOMPARE(records.size(), 1);
    // Nothing was decoded to write the list back.
    QCOMPARE(writeList({ "7" }, { { "7", "Seven" } }, { { "7", records[0].avatar } }), bytes);
}

void TestFavouritesFile::otherPictureFormatBecomesPng()
{
    const QPixmap picture = portrait(Qt::magenta);
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(picture.save(&buffer, "BMP"));

    QByteArray bytes = header + utf16String("5") + utf16String("Five")
        + QByteArray::fromHex("00000001") + bmp + utf16String("6") + utf16String("Six")
        + QByteArray::fromHex("00000000");
    const QList<FavouriteRecord> records = readList(bytes);
    QCOMPARE(records.size(), 2);
    QCOMPARE(records[0].avatar.pixmap().toImage().convertToFormat(QImage::Format_RGB32),
        picture.toImage().convertToFormat(QImage::Format_RGB32));
    QCOMPARE(records[1].name, QStringLiteral("Six"));
    QVERIFY(isPng(records[0].avatar.png()));
}

void TestFavouritesFile::cutShortPictureLeavesNoOldMemory_data()
{
    QTest::addColumn<bool>("inList");
    QTest::newRow("in a list file") << true;
    QTest::newRow("as received (kept encoded)") << false;
}

void TestFavouritesFile::cutShortPictureLeavesNoOldMemory()
{
    QFETCH(bool, inList);
    QImage picture(100, 134, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(picture.save(&buffer, "BMP"));
    // A few rows of the picture, then the bytes end.
    const QByteArray cut = bmp.left(2000);
    const QByteArray bytes
        = header + utf16String("5") + utf16String("Five") + QByteArray::fromHex("00000001") + cut;

#ifdef __GLIBC__
    // Fresh memory comes filled with a pattern, so rows nobody wrote cannot pass for blank.
    mallopt(M_PERTURB, 0x5a);
#endif
    const QList<FavouriteRecord> records = inList ? readList(bytes) : QList<FavouriteRecord>();
    const QImage shown
        = (inList ? records.value(0).avatar : Avatar::fromEncoded(cut)).pixmap().toImage();
#ifdef __GLIBC__
    mallopt(M_PERTURB, 0);
#endif
    QCOMPARE(shown.size(), picture.size());
    int red = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb pixel = shown.pixel(x, y);
            red += pixel == qRgb(255, 0, 0);
            QVERIFY2(pixel == qRgb(255, 0, 0) || pixel == qRgb(0, 0, 0),
                qPrintable(QString("%1,%2: %3").arg(x).arg(y).arg(pixel, 8, 16)));
        }
    }
    QVERIFY(red > 0);
}

void TestFavouritesFile::foreignFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("other header") << utf16String("Nadrix2") + utf16String("1");
    QTest::newRow("lower case") << utf16String("nadrix1");
    QTest::newRow("text file") << QByteArray("Nadrix1\n12\n");
    QByteArray noise(4096, Qt::Uninitialized);
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
    QTest::newRow("random bytes") << noise;
}

void TestFavouritesFile::foreignFiles()
{
    QFETCH(QByteArray, bytes);
    bool ours = true;
    QVERIFY(readList(bytes, &ours).isEmpty());
    QVERIFY(!ours);
}

void TestFavouritesFile::truncatedAtEveryByte()
{
    const QByteArray whole = writeList({ "12", "345" }, { { "12", "Ann" }, { "345", "Bob" } },
        { { "12", portrait(Qt::red, { 8, 8 }) } });
    const qsizetype second = whole.indexOf(utf16String("345"));
    QVERIFY(second > 0);

    for (qsizetype n = 0; n <= whole.size(); ++n) {
        bool ours = false;
        const QList<FavouriteRecord> records = readList(whole.left(n), &ours);
        QCOMPARE(ours, n >= header.size());
        // Every record begun in the file becomes an entry.
        const int begun = int(n > header.size()) + int(n > second);
        QCOMPARE(records.size(), begun);
        if (n >= second)
            QCOMPARE(records[0].id, QStringLiteral("12"));
    }
    QCOMPARE(readList(whole).at(1).name, QStringLiteral("Bob"));
}

void TestFavouritesFile::damagedFields_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("minRecords");

    QTest::newRow("odd length") << header + QByteArray::fromHex("00000003414243") << 1;
    QTest::newRow("huge length") << header + QByteArray::fromHex("7FFFFFFE0031") << 1;
    QTest::newRow("huge PNG chunk") << header + utf16String("1") + utf16String("x")
            + QByteArray::fromHex("00000001")
            + QByteArray::fromHex("89504E470D0A1A0A"
                                  "7FFFFFF0"
                                  "49484452")
            + QByteArray(64, 'z') << 1;
    QTest::newRow("picture marker without picture")
        << header + utf16String("1") + utf16String("x") + QByteArray::fromHex("00000001FFFF") << 1;
    QByteArray noise(256 * 1024, Qt::Uninitialized);
    QRandomGenerator(11).fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
    QTest::newRow("header then noise") << header + noise << 1;
}

void TestFavouritesFile::damagedFields()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, minRecords);
    const QList<FavouriteRecord> records = readList(bytes);
    QVERIFY(records.size() >= minRecords);
    for (const FavouriteRecord &record : records)
        QVERIFY(record.id.size() <= bytes.size());
}

void TestFavouritesFile::duplicateIdsKept()
{
    const QByteArray bytes = header + utf16String("8") + utf16String("first") + QByteArray(4, '\0')
        + utf16String("8") + utf16String("second") + QByteArray(4, '\0');
    const QList<FavouriteRecord> records = readList(bytes);
    QCOMPARE(records.size(), 2);
    QCOMPARE(records[0].name, QStringLiteral("first"));
    QCOMPARE(records[1].name, QStringLiteral("second"));
}

void TestFavouritesFile::manyRecords()
{
    QStringList ids;
    QHash<QString, QString> names;
    QHash<QString, Avatar> avatars;
    const Avatar picture(portrait(Qt::gray));
    for (int i = 0; i < 10000; ++i) {
        ids << QString::number(1000000 + i);
        names.insert(ids.last(), QStringLiteral("User %1").arg(i));
        avatars.insert(ids.last(), picture);
    }
    const QList<FavouriteRecord> records = readList(writeList(ids, names, avatars));
    QCOMPARE(records.size(), 10000);
    QCOMPARE(records.last().id, ids.last());
    QCOMPARE(records.last().name, QStringLiteral("User 9999"));
    QCOMPARE(records.last().avatar.pixmap().size(), QSize(100, 134));
}

void TestFavouritesFile::saveReplacesWholeFile()
{
    QTemporaryDir dir;
    const QString name = dir.filePath("list.qvl");
    QFile old(name);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(10000, 'x'));
    old.close();
    QString error;
    QVERIFY(saveFavouritesFile(name, { "1" }, { { "1", "One" } }, {}, &error));
    QFile file(name);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), writeList({ "1" }, { { "1", "One" } }, {}));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList { "list.qvl" });
}

void TestFavouritesFile::failedSaveSaysWhyAndKeepsOldFile_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("folder that does not exist") << "missing/list.qvl";
    QTest::newRow("name of a folder") << "folder";
}

void TestFavouritesFile::failedSaveSaysWhyAndKeepsOldFile()
{
    QFETCH(QString, target);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("folder"));
    QString error;
    QVERIFY(!saveFavouritesFile(dir.filePath(target), { "1" }, {}, {}, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(QFileInfo(dir.filePath("folder")).isDir());
}

QTEST_MAIN(TestFavouritesFile)
#include "tst_favouritesfile.moc"
