// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "favourites/favouritesfile.h"
#include "favourites/listloader.h"
#include "net/displayname.h"
#include "testsupport/hostilepictures.h"

#include <QBuffer>
#include <QPainter>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#ifdef __GLIBC__
#include <malloc.h>
#endif
#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <sys/resource.h>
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

QList<FavouriteRecord> readList(QByteArray bytes, ListRead *result = nullptr)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QList<FavouriteRecord> records;
    const ListRead read = readFavourites(&buffer, &records);
    if (result)
        *result = read;
    return records;
}

QByteArray encoded(const QPixmap &picture, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return bytes;
}

// Every chunk in place, with right checksums, but the image data is no zlib stream.
const QByteArray undecodablePng
    = QByteArray::fromHex("89504e470d0a1a0a0000000d494844520000000400000004080200000026930929"
                          "00000011494441546e6f742061207a6c69622073747265616d4500dc51"
                          "0000000049454e44ae426082");

QByteArray fileBytes(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QList<FavouriteRecord> readFile(const QString &name, ListRead *result = nullptr)
{
    QFile file(name);
    QList<FavouriteRecord> records;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return records;
    const ListRead read = readFavourites(&file, &records);
    if (result)
        *result = read;
    return records;
}

// A list whose users each have a picture of their own.
struct PicturedList {
    QStringList ids;
    QHash<QString, QString> names;
    QHash<QString, Avatar> avatars;

    explicit PicturedList(int count)
    {
        for (int i = 0; i < count; ++i) {
            ids << QString::number(500 + i);
            names.insert(ids.last(), QStringLiteral("User %1").arg(i));
            avatars.insert(ids.last(), portrait(QColor::fromHsv(i * 37 % 360, 200, 200)));
        }
    }
    bool save(const QString &name) const { return saveFavouritesFile(name, ids, names, avatars); }
    QHash<QString, Avatar> avatarsOf(const QList<FavouriteRecord> &records) const
    {
        QHash<QString, Avatar> read;
        for (const FavouriteRecord &record : records)
            read.insert(record.id, record.avatar);
        return read;
    }
};

// Counts the reports of missing pictures while it lives.
struct LostReports {
    QStringList files;
    LostReports()
    {
        PictureFile::setLostHandler([this](const QString &file) { files << file; });
    }
    ~LostReports() { PictureFile::setLostHandler({}); }
};

// Fails every read past a given number of bytes, as a disk with a bad sector does.
class FailingDevice : public QIODevice {
public:
    FailingDevice(const QByteArray &bytes, qint64 goodBytes)
        : bytes(bytes)
        , goodBytes(goodBytes)
    {
    }

protected:
    qint64 readData(char *data, qint64 max) override
    {
        if (pos() >= goodBytes)
            return -1;
        const qint64 count = std::min({ max, goodBytes - pos(), qint64(bytes.size()) - pos() });
        memcpy(data, bytes.constData() + pos(), size_t(count));
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray bytes;
    qint64 goodBytes;
};

} // namespace

class TestFavouritesFile : public QObject {
    Q_OBJECT

private slots:
    void headerOnly();
    void byteExactRecords();
    void roundTripWithPictures();
    void pngBytesKeptAsTheyAre();
    void otherPictureFormatBecomesPng();
    void loaderHandsOverWhatItRead();
    void cutShortPictureLeavesNoOldMemory_data();
    void cutShortPictureLeavesNoOldMemory();
    void foreignFiles_data();
    void foreignFiles();
    void truncatedAtEveryByte();
    void damagedFields_data();
    void damagedFields();
    void receivedPicturesSaveAsOnePngEach();
    void duplicateIdsKept();
    void manyRecords();
    void saveReplacesWholeFile();
    void failedSaveSaysWhyAndKeepsOldFile_data();
    void failedSaveSaysWhyAndKeepsOldFile();
    void failedWriteSaysTheRealReason();
    void workingListFolder();
    void picturesStayInTheFile();
    void fileReadLikeMemoryAtEveryCut();
    void saveOverTheFileMovesItsPictures();
    void fileChangedUnderTheProgram_data();
    void fileChangedUnderTheProgram();
    void hugeRecordInSparseFile_data();
    void hugeRecordInSparseFile();
    void readErrorInAPicture_data();
    void readErrorInAPicture();
    void picturesLargerThanAnAvatarAreNone_data();
    void picturesLargerThanAnAvatarAreNone();
    void jpegFoundWholeByItsMarkers_data();
    void jpegFoundWholeByItsMarkers();
    void jpegsInAListStayUndecoded();
};

void TestFavouritesFile::headerOnly()
{
    const QByteArray bytes = writeList({}, {}, {});
    QCOMPARE(bytes.size(), 18);
    QCOMPARE(bytes, header);
    ListRead result = ListRead::NotAList;
    QVERIFY(readList(bytes, &result).isEmpty());
    QCOMPARE(result, ListRead::Whole);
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
    QVERIFY(isPng(records[0].avatar.stored()));
}

void TestFavouritesFile::loaderHandsOverWhatItRead()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("list.qvl");
    const QPixmap picture = portrait(Qt::magenta);
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(picture.save(&buffer, "BMP"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(writeList({ "5" }, { { "5", "Five" } }, { { "5", portrait(Qt::blue) } })
        + utf16String("6") + utf16String("Six") + QByteArray::fromHex("00000001") + bmp);
    file.close();

    // Held, it cannot be done before it is waited for: the call comes from its own thread.
    ListLoader::holdUntilWaitedFor(true);
    ListLoader loader(path);
    ListLoader::holdUntilWaitedFor(false);
    const std::thread::id here = std::this_thread::get_id();
    int calls = 0;
    bool elsewhere = false;
    loader.whenDone([&] {
        ++calls;
        elsewhere = std::this_thread::get_id() != here;
    });
    QCOMPARE(calls, 0);
    const ListLoader::Result list = loader.take();
    QCOMPARE(calls, 1);
    QVERIFY(elsewhere);
    QVERIFY(loader.isDone());
    QCOMPARE(list.read, ListRead::Whole);
    QVERIFY(list.error.isEmpty());
    QCOMPARE(list.records.size(), 2);
    QCOMPARE(list.records[0].avatar.pixmap().toImage(), portrait(Qt::blue).toImage());
    // A picture of another format is kept as its bytes there and decoded here.
    QCOMPARE(list.records[1].avatar.pixmap().toImage().convertToFormat(QImage::Format_RGB32),
        picture.toImage().convertToFormat(QImage::Format_RGB32));

    // Done already: the call comes at once.
    loader.whenDone([&] { ++calls; });
    QCOMPARE(calls, 2);

    ListLoader missing(dir.filePath("none.qvl"));
    const ListLoader::Result none = missing.take();
    QCOMPARE(none.read, ListRead::NotAList);
    QVERIFY(none.records.isEmpty());
    QVERIFY(none.error.contains(qt_error_string(ENOENT)));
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
    ListRead result = ListRead::Whole;
    QVERIFY(readList(bytes, &result).isEmpty());
    QCOMPARE(result, ListRead::NotAList);
}

void TestFavouritesFile::truncatedAtEveryByte()
{
    const QByteArray whole = writeList({ "12", "345" }, { { "12", "Ann" }, { "345", "Bob" } },
        { { "12", portrait(Qt::red, { 8, 8 }) } });
    const qsizetype second = whole.indexOf(utf16String("345"));
    QVERIFY(second > 0);
    const qsizetype secondId = second + utf16String("345").size();

    for (qsizetype n = 0; n <= whole.size(); ++n) {
        ListRead result = ListRead::Whole;
        const QList<FavouriteRecord> records = readList(whole.left(n), &result);
        const bool atRecordEnd = n == header.size() || n == second || n == whole.size();
        // Cut inside the first record, nothing of the file is a list to take.
        const ListRead expected = atRecordEnd ? ListRead::Whole
            : n > second                      ? ListRead::Damaged
                                              : ListRead::NotAList;
        QCOMPARE(result, expected);
        // A record cut short stays once its ID is whole.
        const int kept = int(n >= second) + int(n >= secondId);
        QCOMPARE(records.size(), kept);
        for (const FavouriteRecord &record : records)
            QVERIFY(!record.id.isEmpty());
    }
    QCOMPARE(readList(whole).at(1).name, QStringLiteral("Bob"));
}

void TestFavouritesFile::damagedFields_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("records");

    // Three users, pictures for the first two.
    const QByteArray list
        = writeList({ "1", "22", "333" }, { { "1", "Ann" }, { "22", "Bob" }, { "333", "Cid" } },
            { { "1", portrait(Qt::red, { 8, 8 }) }, { "22", portrait(Qt::blue, { 8, 8 }) } });
    const qsizetype second = list.indexOf(utf16String("22"));
    const qsizetype firstEnd = list.indexOf("IEND");
    const qsizetype secondEnd = list.indexOf("IEND", firstEnd + 4);
    const int whole = int(ListRead::Whole);
    const int damaged = int(ListRead::Damaged);
    const int notAList = int(ListRead::NotAList);
    const int any = -1;

    QByteArray bytes = list;
    bytes[5] = char(bytes[5] ^ 0x01);
    QTest::newRow("flipped header bit") << bytes << notAList << 0;
    bytes = list;
    bytes[second + 3] = 5;
    QTest::newRow("odd ID length in record 2") << bytes << damaged << 1;
    bytes = list;
    bytes[secondEnd + 3] = 'X';
    QTest::newRow("IEND changed to another letter") << bytes << damaged << 2;
    bytes = list;
    bytes[secondEnd + 1] = '\0';
    QTest::newRow("IEND changed to a non-letter") << bytes << damaged << 2;
    bytes = list;
    bytes[firstEnd + 3] = 'X';
    QTest::newRow("damage in the first picture") << bytes << notAList << 0;
    QTest::newRow("non-PNG picture followed by zeros") << list + utf16String("4")
            + utf16String("Dan") + QByteArray::fromHex("00000001") + QByteArray("JUNK")
            + QByteArray(40, '\0') << damaged << 4;
    QTest::newRow("zeros after the last record") << list + QByteArray(40, '\0') << damaged << 3;
    QTest::newRow("null ID") << list + QByteArray::fromHex("FFFFFFFF00000000") << damaged << 3;
    QTest::newRow("odd length") << header + QByteArray::fromHex("00000003414243") << notAList << 0;
    QTest::newRow("huge length") << header + QByteArray::fromHex("7FFFFFFE0031") << notAList << 0;
    QTest::newRow("huge PNG chunk")
        << list + utf16String("4") + utf16String("x") + QByteArray::fromHex("00000001")
            + QByteArray::fromHex("89504E470D0A1A0A"
                                  "7FFFFFF0"
                                  "49484452")
            + QByteArray(64, 'z')
        << damaged << 4;
    QTest::newRow("picture marker without picture")
        << list + utf16String("4") + utf16String("x") + QByteArray::fromHex("00000001FFFF")
        << damaged << 4;
    QTest::newRow("whole list") << list << whole << 3;
    QByteArray noise(256 * 1024, Qt::Uninitialized);
    QRandomGenerator(11).fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
    QTest::newRow("header then noise") << header + noise << any << any;
}

void TestFavouritesFile::damagedFields()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, result);
    QFETCH(int, records);
    ListRead read = ListRead::Whole;
    const QList<FavouriteRecord> list = readList(bytes, &read);
    if (result >= 0)
        QCOMPARE(int(read), result);
    if (records >= 0)
        QCOMPARE(list.size(), records);
    const QStringList ids = { "1", "22", "333", "4" };
    for (qsizetype i = 0; i < list.size(); ++i) {
        QVERIFY(!list[i].id.isEmpty());
        if (records >= 0)
            QCOMPARE(list[i].id, ids[i]);
    }
}

void TestFavouritesFile::receivedPicturesSaveAsOnePngEach()
{
    const QPixmap picture = portrait(Qt::darkCyan);
    const QByteArray png = encoded(picture, "PNG");
    const QByteArray jpeg = encoded(picture, "JPEG");
    // As the client keeps a reply: the bytes as received, decoded once to see they are one.
    const auto received = [](const QByteArray &bytes) {
        const Avatar avatar = Avatar::fromEncoded(bytes);
        avatar.isNull();
        return avatar;
    };
    const QStringList ids = { "1", "2", "3", "4", "5", "6" };
    const QHash<QString, QString> names = { { "1", "Ann" }, { "2", "Bob" }, { "3", "Cid" },
        { "4", "Dan" }, { "5", "Eve" }, { "6", "Fay" } };
    const QHash<QString, Avatar> avatars = { { "1", received(png + "\n") }, { "2", received(jpeg) },
        { "3", received(undecodablePng) }, { "4", received(png) },
        { "6", received(jpeg + "trailing") } };

    ListRead result = ListRead::NotAList;
    const QList<FavouriteRecord> records = readList(writeList(ids, names, avatars), &result);
    QCOMPARE(result, ListRead::Whole);
    QCOMPARE(records.size(), ids.size());
    for (qsizetype i = 0; i < records.size(); ++i) {
        QCOMPARE(records[i].id, ids[i]);
        QCOMPARE(records[i].name, names[ids[i]]);
        const QByteArray stored = records[i].avatar.stored();
        if (!records[i].avatar.isEmpty())
            QCOMPARE(wholePngLength(stored), stored.size());
    }
    QCOMPARE(records[0].avatar.stored(), png);
    // Lists hold PNG only: a JPEG is encoded again, at its size.
    QVERIFY(isPng(records[1].avatar.stored()));
    QCOMPARE(records[1].avatar.pixmap().size(), picture.size());
    QVERIFY(records[2].avatar.isEmpty());
    QCOMPARE(records[3].avatar.stored(), png);
    QVERIFY(records[4].avatar.isEmpty());
    // Trailing bytes after a JPEG are not part of it: the PNG written shows the JPEG.
    QCOMPARE(records[5].avatar.pixmap().size(), picture.size());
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
    const QByteArray bytes = writeList(ids, names, avatars);
#ifdef __GLIBC__
    // Freed memory gets a pattern: a look at bytes the read buffer has left shows.
    mallopt(M_PERTURB, 0x5a);
#endif
    ListRead result = ListRead::NotAList;
    const QList<FavouriteRecord> records = readList(bytes, &result);
#ifdef __GLIBC__
    mallopt(M_PERTURB, 0);
#endif
    QCOMPARE(result, ListRead::Whole);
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

void TestFavouritesFile::failedWriteSaysTheRealReason()
{
#ifndef Q_OS_UNIX
    QSKIP("needs a file size limit");
#else
    QTemporaryDir dir;
    const QString name = dir.filePath("list.qvl");
    QVERIFY(saveFavouritesFile(name, { "1" }, {}, {}));
    QStringList ids;
    QHash<QString, Avatar> avatars;
    for (int i = 0; i < 200; ++i) {
        ids << QString::number(i + 1);
        avatars.insert(ids.last(), portrait(QColor::fromHsv(i, 200, 200)));
    }
    // The kernel refuses writes past the limit, as a full disk does (EFBIG, not ENOSPC).
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old {};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = 16 * 1024;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString error;
    const bool saved = saveFavouritesFile(name, ids, {}, avatars, &error);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &old), 0);
    std::signal(SIGXFSZ, SIG_DFL);

    QVERIFY(!saved);
    QCOMPARE(error, qt_error_string(EFBIG));
    QFile file(name);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), writeList({ "1" }, {}, {}));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList { "list.qvl" });
#endif
}

void TestFavouritesFile::workingListFolder()
{
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QVERIFY(data.startsWith(home.path()));

    // A portable copy keeps its list beside it, and the try leaves nothing there.
    QTemporaryDir program;
    QCOMPARE(chooseWorkingListFolder(program.path()), program.path());
    QVERIFY(QDir(program.path()).isEmpty());
    QVERIFY(!QFileInfo::exists(data));
#ifdef Q_OS_LINUX
    // Takes no new files, even from root: like an installed program's folder to its user.
    QCOMPARE(chooseWorkingListFolder("/proc"), data);
    QVERIFY(QFileInfo(data).isDir());
#endif
    QFile::Permissions permissions = QFile::ReadOwner | QFile::ExeOwner;
    QVERIFY(QFile::setPermissions(program.path(), permissions));
    QTemporaryFile probe(program.filePath("probe-XXXXXX"));
    if (!probe.open())
        QCOMPARE(chooseWorkingListFolder(program.path()), data);
    QFile::setPermissions(program.path(), permissions | QFile::WriteOwner);
    qputenv("XDG_DATA_HOME", oldHome);
}

void TestFavouritesFile::picturesStayInTheFile()
{
    QTemporaryDir dir;
    const PicturedList list(20);
    const QString name = dir.filePath("list.qvl");
    QVERIFY(list.save(name));
    const QByteArray bytes = fileBytes(name);

    ListRead result = ListRead::NotAList;
    const QList<FavouriteRecord> records = readFile(name, &result);
    QCOMPARE(result, ListRead::Whole);
    QCOMPARE(records.size(), 20);
    for (const FavouriteRecord &record : records) {
        QCOMPARE(record.name, list.names[record.id]);
        QVERIFY(record.avatar.file());
        QCOMPARE(record.avatar.file()->path(), QFileInfo(name).canonicalFilePath());
    }
    QCOMPARE(records[3].avatar.pixmap().toImage(), list.avatars[list.ids[3]].pixmap().toImage());
    // Written elsewhere, the same list gives the same bytes, and the source is left alone.
    const QString copy = dir.filePath("copy.qvl");
    QVERIFY(saveFavouritesFile(copy, list.ids, list.names, list.avatarsOf(records)));
    QCOMPARE(fileBytes(copy), bytes);
    QCOMPARE(records[5].avatar.file()->path(), QFileInfo(name).canonicalFilePath());
    // Read from memory, the same file gives the same pictures.
    const QList<FavouriteRecord> inMemory = readList(bytes);
    QCOMPARE(inMemory[7].avatar.stored(), records[7].avatar.stored());
    QVERIFY(!inMemory[7].avatar.file());
}

void TestFavouritesFile::fileReadLikeMemoryAtEveryCut()
{
    // Grain: pictures of several kilobytes in several chunks, so the walk jumps.
    QImage grain(60, 60, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < grain.height(); ++y) {
        for (int x = 0; x < grain.width(); ++x)
            grain.setPixel(x, y, random.generate());
    }
    const QHash<QString, Avatar> avatars
        = { { "1", QPixmap::fromImage(grain) }, { "3", portrait(Qt::red, { 8, 8 }) } };
    const QByteArray whole = writeList({ "1", "2", "3" }, { { "1", "A" }, { "3", "C" } }, avatars);
    QVERIFY(whole.size() > 10000);
    QTemporaryDir dir;
    const QString name = dir.filePath("cut.qvl");
    for (qsizetype n = 0; n <= whole.size(); n += n < 100 || whole.size() - n < 100 ? 1 : 13) {
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(whole.left(n));
        file.close();
        ListRead inMemory = ListRead::Whole;
        ListRead inFile = ListRead::Whole;
        const QList<FavouriteRecord> expected = readList(whole.left(n), &inMemory);
        const QList<FavouriteRecord> records = readFile(name, &inFile);
        QCOMPARE(inFile, inMemory);
        QCOMPARE(records.size(), expected.size());
        for (int i = 0; i < records.size(); ++i) {
            QCOMPARE(records[i].id, expected[i].id);
            QCOMPARE(records[i].name, expected[i].name);
            QCOMPARE(records[i].avatar.stored(), expected[i].avatar.stored());
        }
    }
}

void TestFavouritesFile::saveOverTheFileMovesItsPictures()
{
    QTemporaryDir dir;
    LostReports reports;
    const PicturedList list(10);
    const QString name = dir.filePath("list.qvl");
    QVERIFY(list.save(name));
    const QByteArray bytes = fileBytes(name);
    const QList<FavouriteRecord> records = readFile(name);
    QCOMPARE(records.size(), 10);
    QHash<QString, Avatar> avatars = list.avatarsOf(records);

    // The first user leaves the list, but its picture is still held (as the client's cache
    // does): it must outlive the file it came from.
    const Avatar gone = avatars[list.ids[0]];
    QStringList ids = list.ids.mid(1);
    QVERIFY(saveFavouritesFile(name, ids, list.names, avatars));
    QCOMPARE(fileBytes(name), writeList(ids, list.names, list.avatars));
    QVERIFY(!gone.file());
    QCOMPARE(gone.stored(), list.avatars[list.ids[0]].stored());
    // The rest are read from the new file now, at their new places, again and again.
    for (int round = 0; round < 2; ++round) {
        QVERIFY(saveFavouritesFile(name, ids, list.names, avatars));
        QCOMPARE(fileBytes(name), writeList(ids, list.names, list.avatars));
        QVERIFY(avatars[ids[4]].file());
    }
    QCOMPARE(avatars[ids[4]].pixmap().toImage(), list.avatars[ids[4]].pixmap().toImage());
    // The whole list back, and the first file's bytes with it.
    QVERIFY(saveFavouritesFile(name, list.ids, list.names, avatars));
    QCOMPARE(fileBytes(name), bytes);
    QCOMPARE(reports.files, QStringList());
}

void TestFavouritesFile::fileChangedUnderTheProgram_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("cut short") << "cut";
    QTest::newRow("cut in the middle of a picture") << "cut in picture";
    QTest::newRow("replaced by another list") << "replaced";
    QTest::newRow("written over in place, same size") << "rewritten";
    QTest::newRow("removed") << "removed";
}

void TestFavouritesFile::fileChangedUnderTheProgram()
{
    QFETCH(QString, change);
    QTemporaryDir dir;
    LostReports reports;
    const PicturedList list(12);
    const QString name = dir.filePath("list.qvl");
    QVERIFY(list.save(name));
    const QByteArray bytes = fileBytes(name);
    const QList<FavouriteRecord> records = readFile(name);
    QCOMPARE(records.size(), 12);
    const QHash<QString, Avatar> avatars = list.avatarsOf(records);
    // One shown before the change: what was shown stays.
    const QImage shown = avatars[list.ids[2]].pixmap().toImage();
    QVERIFY(!shown.isNull());

    if (change == "cut" || change == "cut in picture") {
        QFile file(name);
        // Past the ninth user's picture header: its data, and all after it, gone.
        const qsizetype at = change == "cut"
            ? bytes.size() / 2
            : bytes.indexOf(pngSignature(), bytes.size() * 3 / 4) + 40;
        QVERIFY(file.resize(at));
    } else if (change == "replaced") {
        const PicturedList other(12);
        const QString next = dir.filePath("next.qvl");
        QVERIFY(saveFavouritesFile(next, other.ids.mid(3), other.names, other.avatars));
        QVERIFY(QFile::remove(name));
        QVERIFY(QFile::rename(next, name));
    } else if (change == "rewritten") {
        QFile file(name);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.seek(bytes.size() / 3));
        file.write(QByteArray(bytes.size() / 3, '\0'));
    } else {
        QVERIFY(QFile::remove(name));
    }

    // Pictures not shown yet are missing, said once; none is wrong and nothing crashes.
    int missing = 0;
    for (const QString &id : list.ids) {
        const QPixmap picture = avatars[id].pixmap();
        if (picture.isNull())
            ++missing;
        else
            QCOMPARE(picture.toImage(), list.avatars[id].pixmap().toImage());
    }
    QVERIFY(missing > 0);
    QCOMPARE(reports.files, QStringList { QFileInfo(dir.filePath("list.qvl")).absoluteFilePath() });

    // Left out of a save over the file, the picture shown before is still what was shown.
    QStringList others = list.ids;
    others.removeAt(2);
    QVERIFY(saveFavouritesFile(name, others, list.names, avatars));
    QCOMPARE(avatars[list.ids[2]].pixmap().toImage(), shown);

    // The list saved at exit is whole, with every user and name, and the shown picture.
    QVERIFY(saveFavouritesFile(name, list.ids, list.names, avatars));
    ListRead result = ListRead::NotAList;
    const QList<FavouriteRecord> saved = readFile(name, &result);
    QCOMPARE(result, ListRead::Whole);
    QCOMPARE(saved.size(), 12);
    for (int i = 0; i < 12; ++i) {
        QCOMPARE(saved[i].id, list.ids[i]);
        QCOMPARE(saved[i].name, list.names[list.ids[i]]);
    }
    QCOMPARE(saved[2].avatar.pixmap().toImage(), shown);
    QCOMPARE(reports.files.size(), 1);
}

void TestFavouritesFile::hugeRecordInSparseFile_data()
{
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<int>("whole");
    const QByteArray png = Avatar(portrait(Qt::cyan)).stored();
    const QByteArray first
        = utf16String("1") + utf16String("One") + QByteArray::fromHex("00000001") + png;
    // A picture whose one chunk claims nearly all of the 4 GiB.
    const QByteArray hugeChunk = utf16String("2") + utf16String("Two")
        + QByteArray::fromHex("00000001") + png.left(33) + QByteArray::fromHex("ffffff00") + "IDAT";
    // A name as long as a length field can say.
    const QByteArray hugeName = utf16String("2") + QByteArray::fromHex("fffffffe");
    QTest::newRow("picture, first record") << header + hugeChunk << 0;
    QTest::newRow("picture, second record") << header + first + hugeChunk << 1;
    QTest::newRow("name, first record") << header + hugeName << 0;
    QTest::newRow("name, second record") << header + first + hugeName << 1;
}

void TestFavouritesFile::hugeRecordInSparseFile()
{
    QFETCH(QByteArray, start);
    QFETCH(int, whole);
    QTemporaryDir dir;
    const QString name = dir.filePath("huge.qvl");
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(start);
    // Sparse: 4 GiB long, next to no disk.
    if (!file.resize(qint64(4) << 30))
        QSKIP("no room for a sparse 4 GiB file here");
    file.close();

    ListRead result = ListRead::Whole;
    const QList<FavouriteRecord> records = readFile(name, &result);
    QCOMPARE(result, whole ? ListRead::Damaged : ListRead::NotAList);
    QCOMPARE(records.size(), whole ? 2 : 0);
    if (whole) {
        QCOMPARE(records[0].avatar.pixmap().size(), QSize(100, 134));
        QCOMPARE(records[1].id, QStringLiteral("2"));
        QVERIFY(records[1].avatar.isEmpty());
    }
}

void TestFavouritesFile::readErrorInAPicture_data()
{
    QTest::addColumn<int>("pictureByte");
    QTest::newRow("in the signature") << 3;
    QTest::newRow("in a chunk header") << 35;
    QTest::newRow("in the image data") << 60;
    QTest::newRow("in the last chunk") << -6;
}

void TestFavouritesFile::readErrorInAPicture()
{
    QFETCH(int, pictureByte);
    const PicturedList list(3);
    const QByteArray bytes = writeList(list.ids, list.names, list.avatars);
    // The third user's picture.
    const qsizetype picture = bytes.lastIndexOf(pngSignature());
    const qsizetype end = bytes.size();
    const qint64 good = pictureByte >= 0 ? picture + pictureByte : end + pictureByte;
    FailingDevice device(bytes, good);
    QVERIFY(device.open(QIODevice::ReadOnly));
    QList<FavouriteRecord> records;
    QCOMPARE(readFavourites(&device, &records), ListRead::Damaged);
    // The users before it whole; the one it belongs to keeps its ID and name, no picture.
    QCOMPARE(records.size(), 3);
    QCOMPARE(records[1].avatar.pixmap().toImage(), list.avatars[list.ids[1]].pixmap().toImage());
    QCOMPARE(records[2].name, list.names[list.ids[2]]);
    QVERIFY(records[2].avatar.isNull());
}

void TestFavouritesFile::picturesLargerThanAnAvatarAreNone_data()
{
    using HostilePictures::encoded;
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("shown");
    const QSize none;
    QTest::newRow("PNG at the bound") << encoded({ 1024, 1024 }, "PNG") << QSize(1024, 1024);
    QTest::newRow("PNG one wider") << encoded({ 1025, 4 }, "PNG") << none;
    QTest::newRow("PNG one taller") << encoded({ 4, 1025 }, "PNG") << none;
    QTest::newRow("JPEG at the bound") << encoded({ 1024, 1024 }, "JPEG") << QSize(1024, 1024);
    QTest::newRow("JPEG one wider") << encoded({ 1025, 8 }, "JPEG") << none;
    QTest::newRow("BMP one taller") << encoded({ 4, 1025 }, "BMP") << none;
    QTest::newRow("JPEG of 332 bytes declaring 5700 x 5700")
        << HostilePictures::jpegDeclaring({ 5700, 5700 }) << none;
    QTest::newRow("PNG declaring 30000 x 30000")
        << HostilePictures::pngDeclaring({ 30000, 30000 }) << none;
}

void TestFavouritesFile::picturesLargerThanAnAvatarAreNone()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, shown);
    const Avatar avatar = Avatar::fromEncoded(bytes);
    QCOMPARE(avatar.isNull(), !shown.isValid());
    QCOMPARE(avatar.pixmap().size(), shown.isValid() ? shown : QSize(0, 0));
    // No picture when saved either.
    QCOMPARE(avatar.stored().isEmpty(), !shown.isValid());
}

void TestFavouritesFile::jpegFoundWholeByItsMarkers_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qsizetype>("length");
    const QByteArray real = encoded(portrait(Qt::darkYellow), "JPEG");
    QTest::newRow("as Qt writes it") << real << real.size();
    QTest::newRow("bytes after it") << real + "\xff\xd8 next" << real.size();
    // A scan whose data holds a stuffed 0xff, a restart marker and fill bytes before EOI.
    const QByteArray scan = QByteArray::fromHex("ffd8ffda000212ff0034ffd056ffffffd9");
    QTest::newRow("stuffed bytes, restart and fill") << scan + "tail" << scan.size();
    QTest::newRow("cut in the scan") << scan.left(9) << qsizetype(0);
    QTest::newRow("cut in a length") << QByteArray::fromHex("ffd8ffe000") << qsizetype(0);
    QTest::newRow("only the first byte") << QByteArray::fromHex("ff") << qsizetype(0);
    QTest::newRow("not a JPEG") << QByteArray("GIF89a") << qsizetype(-1);
    QTest::newRow("no marker after SOI") << QByteArray::fromHex("ffd80000") << qsizetype(-1);
    QTest::newRow("segment length below 2")
        << QByteArray::fromHex("ffd8ffe00001ffd9") << qsizetype(-1);
    QTest::newRow("second SOI") << QByteArray::fromHex("ffd8ffd8ffd9") << qsizetype(-1);
}

void TestFavouritesFile::jpegFoundWholeByItsMarkers()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qsizetype, length);
    QCOMPARE(jpegLength(bytes), length);
    // Every cut before the end is only short, never a different picture.
    if (length > 0) {
        for (qsizetype cut = 0; cut < length; ++cut)
            QCOMPARE(jpegLength(QByteArrayView(bytes).first(cut)), qsizetype(0));
    }
}

void TestFavouritesFile::jpegsInAListStayUndecoded()
{
    // A list file of 8 KB: twenty 332-byte JPEGs that each declare 5700 x 5700
    // pixels (130 MB decoded), beside an ordinary JPEG and a name of 300 characters.
    const QByteArray huge = HostilePictures::jpegDeclaring({ 5700, 5700 });
    const QByteArray jpeg = encoded(portrait(Qt::darkBlue), "JPEG");
    const QString longName = QString(300, QChar(u'\u044f'));
    QByteArray bytes = header;
    for (int i = 0; i < 20; ++i) {
        bytes += utf16String(QString::number(700 + i)) + utf16String("Huge")
            + QByteArray::fromHex("00000001") + huge;
    }
    bytes += utf16String("800") + utf16String(longName) + QByteArray::fromHex("00000001") + jpeg;
    QVERIFY(bytes.size() < 16 * 1024);
    QTemporaryDir dir;
    const QString path = dir.filePath("jpegs.qvl");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    const qint64 before = residentBytes();
    ListLoader loader(path);
    const ListLoader::Result list = loader.take();
    QCOMPARE(list.read, ListRead::Whole);
    QCOMPARE(list.records.size(), 21);
    for (int i = 0; i < 20; ++i)
        QVERIFY(list.records[i].avatar.isEmpty());
    const FavouriteRecord &last = list.records.last();
    QCOMPARE(last.name, longName.left(maxNameLength));
    // Kept as its place in the file: neither read nor decoded.
    QVERIFY(last.avatar.file());

    // Saved with its JPEG as a PNG; the others have no picture.
    QStringList ids;
    QHash<QString, QString> names;
    QHash<QString, Avatar> avatars;
    for (const FavouriteRecord &record : list.records) {
        ids << record.id;
        names.insert(record.id, record.name);
        avatars.insert(record.id, record.avatar);
    }
    QVERIFY(saveFavouritesFile(path, ids, names, avatars));
    if (before > 0)
        QVERIFY2(residentBytes() - before < 64 * 1024 * 1024,
            qPrintable(QString::number(residentBytes() - before)));
    const QByteArray saved = fileBytes(path);
    QVERIFY(!saved.contains(jpeg));
    QVERIFY(!saved.contains(huge));
    ListRead result = ListRead::NotAList;
    const QList<FavouriteRecord> again = readList(saved, &result);
    QCOMPARE(result, ListRead::Whole);
    QCOMPARE(again.size(), 21);
    QVERIFY(isPng(again.last().avatar.stored()));
    QCOMPARE(again.last().avatar.pixmap().size(), Avatar::fromEncoded(jpeg).pixmap().size());
    QCOMPARE(again.last().avatar.pixmap().size(), QSize(100, 134));
    QCOMPARE(last.avatar.pixmap().size(), QSize(100, 134));
}

QTEST_MAIN(TestFavouritesFile)
#include "tst_favouritesfile.moc"
