// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "favourites/favouritesfile.h"

#include "net/displayname.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QImageReader>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QtEndian>

#include <limits>
#include <optional>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <unistd.h>
#endif

namespace {

const QString fileHeader = QStringLiteral("Nadrix1");
// A picture no user has; past it the bytes are not read as one.
constexpr qint64 maxPictureBytes = 32 * 1024 * 1024;
// Nor is any ID or name this long: a length past it is damage, not a field to read.
constexpr quint32 maxStringBytes = 1024 * 1024;

// How much of the file is read at a time: a list of thousands of users passes through one
// small buffer rather than being held whole beside the records made from it.
constexpr qint64 readStep = 256 * 1024;
// From a file, the first read after a jump over picture data: the rest of a record and the
// next chunk header need far less. Reads grow again while they go on without a jump.
constexpr qint64 firstStep = 512;

// Reads records from a device through that buffer. Every short read takes what is left and
// fails, as the data stream the file was written with does. From a file, PNG pictures stay
// where they are: only their chunk headers are read, and the data between is jumped over.
class RecordReader {
public:
    explicit RecordReader(QIODevice *device)
        : device(device)
        , bufferAt(device->pos())
    {
        if (auto *file = qobject_cast<QFileDevice *>(device); file && !file->isSequential()) {
            source = PictureFile::of(file);
            fileSize = file->size();
            if (source) {
                step = firstStep;
#ifdef Q_OS_UNIX
                // One call per read, not a seek and a read: a list of thousands of photos
                // is some tens of thousands of reads.
                handle = file->handle();
#endif
            }
        }
    }

    bool atEnd()
    {
        return !fill(1);
    }
    // Set once the bytes stop making sense, or end inside a field.
    bool isDamaged() const
    {
        return damaged;
    }
    void markDamaged()
    {
        damaged = true;
    }

    // A string as the data stream stores it: a byte count (all ones for a null string),
    // then UTF-16 big-endian. Nothing when the field is damaged or cut short.
    std::optional<QString> readString()
    {
        quint32 bytes = 0;
        if (!readUInt32(&bytes))
            return std::nullopt;
        if (bytes == 0xffffffff)
            return QString();
        if (bytes == 0)
            return QString(QLatin1String(""));
        if ((bytes & 1) || bytes > maxStringBytes || !take(bytes))
            return fail();
        const qsizetype length = bytes / 2;
        QString text(length, Qt::Uninitialized);
        qFromBigEndian<char16_t>(at(pos - bytes), length, text.data());
        return text;
    }

    // The marker, then a PNG image (or whatever picture the image reader recognises).
    // A damaged picture reads as no picture.
    Avatar readAvatar()
    {
        quint32 marker = 0;
        if (!readUInt32(&marker) || marker == 0)
            return {};
        fill(8);
        const QByteArrayView next = QByteArrayView(buffer).sliced(pos);
        if (next.startsWith("\xff\xd8"))
            return readJpeg();
        if (!next.startsWith(QByteArrayView(pngSignature())))
            return readOtherPicture();
        return source ? placePng() : Avatar::fromEncoded(readPngBytes());
    }

private:
    std::nullopt_t fail()
    {
        damaged = true;
        return std::nullopt;
    }

    const char *at(qsizetype offset) const
    {
        return buffer.constData() + offset;
    }

    // Makes count bytes from the read position available in the buffer; false when the
    // device ends first, with all it had in the buffer.
    bool fill(qint64 count)
    {
        if (buffer.size() - pos >= count)
            return true;
        // What has been read goes, but for a picture still being read.
        const qsizetype done = kept >= 0 ? kept : pos;
        buffer.remove(0, done);
        bufferAt += done;
        pos -= done;
        if (kept >= 0)
            kept = 0;
        // In steps, so a length field from a damaged file never allocates more than the
        // file holds.
        while (buffer.size() - pos < count) {
            const qsizetype end = buffer.size();
            buffer.resize(end + step);
            const qint64 got = readAt(buffer.data() + end, bufferAt + end, step);
            buffer.resize(end + std::max<qint64>(got, 0));
            step = std::min(step * 2, readStep);
            if (got <= 0)
                return false;
        }
        return true;
    }

    // Moves past count bytes of a file without reading them, when they reach well past
    // what the buffer holds; false when the file ends first.
    bool skip(qint64 count)
    {
        const qint64 held = buffer.size() - pos;
        if (!source || count - held <= firstStep)
            return take(count);
        const qint64 target = bufferAt + pos + count;
        if (target > fileSize || (handle < 0 && !device->seek(target))) {
            pos = buffer.size();
            damaged = true;
            return false;
        }
        // Keeps its memory for the next read, unlike clear().
        buffer.resize(0);
        pos = 0;
        bufferAt = target;
        step = firstStep;
        return true;
    }

    // Moves past count bytes; when fewer are left, past the end, and false.
    bool take(qint64 count)
    {
        if (!fill(count)) {
            pos = buffer.size();
            damaged = true;
            return false;
        }
        pos += count;
        return true;
    }

    bool readUInt32(quint32 *value)
    {
        if (!take(4))
            return false;
        *value = qFromBigEndian<quint32>(at(pos - 4));
        return true;
    }

    // One PNG image, signature through IEND, as the bytes stand in the file.
    QByteArray readPngBytes()
    {
        kept = pos;
        const bool whole = walkPng(bufferAt + pos, true);
        const QByteArray png = whole ? buffer.mid(kept, pos - kept) : QByteArray();
        kept = -1;
        return png;
    }

    // Walks one PNG from its signature through IEND by its chunks' lengths; true when IEND
    // was passed whole. A type that is not four letters means the walk has left the picture,
    // and what follows cannot be trusted. Kept bytes stay in the buffer; otherwise a file's
    // chunk data is skipped, not read.
    bool walkPng(qint64 begin, bool keepBytes)
    {
        take(8);
        while (!damaged) {
            if (!take(8))
                break;
            const quint32 length = qFromBigEndian<quint32>(at(pos - 8));
            const QByteArrayView type(at(pos - 4), 4);
            const qint64 end = bufferAt + pos + qint64(length) + 4;
            if (!isPngChunkType(type) || end - begin > maxPictureBytes) {
                damaged = true;
                break;
            }
            // The view goes stale once the buffer moves on.
            const bool last = type == "IEND";
            const qint64 rest = qint64(length) + 4;
            if (!(keepBytes ? take(rest) : skip(rest)))
                break;
            if (last)
                return true;
        }
        return false;
    }

    // Reads at a position of the reader's own; from other devices, where they stand.
    qint64 readAt(char *data, qint64 at, qint64 count)
    {
#ifdef Q_OS_UNIX
        if (handle >= 0) {
            ssize_t got = 0;
            do
                got = ::pread(handle, data, size_t(count), off_t(at));
            while (got < 0 && errno == EINTR);
            return got;
        }
#endif
        Q_UNUSED(at);
        return device->read(data, count);
    }

    // The walk over a file, keeping only where the picture is. A picture whose bytes are
    // no longer whole later reads as none.
    Avatar placePng()
    {
        const qint64 begin = bufferAt + pos;
        if (!walkPng(begin, false))
            return {};
        return Avatar::fromFile(source, begin, bufferAt + pos - begin);
    }

    // A JPEG, found whole by its markers and never decoded here; from a file, only where it
    // is kept. One that declares more than an avatar can be is no picture.
    Avatar readJpeg()
    {
        kept = pos;
        qint64 want = 4096;
        QSize declared;
        qsizetype length = 0;
        for (;;) {
            const bool more = fill(want);
            length = jpegLength(QByteArrayView(buffer).sliced(pos), &declared);
            if (length != 0 || !more || want >= maxPictureBytes)
                break;
            want = std::min(want * 4, maxPictureBytes);
        }
        kept = -1;
        if (length <= 0) {
            pos = buffer.size();
            damaged = true;
            return {};
        }
        const qint64 begin = bufferAt + pos;
        const QByteArray bytes = source ? QByteArray() : buffer.mid(pos, length);
        pos += length;
        if (!isAvatarSize(declared))
            return {};
        return source ? Avatar::fromFile(source, begin, length) : Avatar::fromEncoded(bytes);
    }

    // Some other format: the image reader takes what it recognises, and the file goes on
    // where it stopped. Only a reader that understood the picture knows where it ends, so it
    // is decoded to find that, within an avatar's size, and kept as the bytes it took. Rare
    // enough (lists made by hand) to take the rest of the file at once.
    Avatar readOtherPicture()
    {
        fill(std::numeric_limits<qint64>::max());
        QBuffer rest(&buffer);
        rest.open(QIODevice::ReadOnly);
        rest.seek(pos);
        QImageReader reader(&rest);
        const bool found = isAvatarSize(reader.size()) && !reader.read().isNull();
        if (!found) {
            damaged = true;
            return {};
        }
        const qsizetype begin = pos;
        pos = rest.pos();
        return Avatar::fromEncoded(buffer.mid(begin, pos - begin));
    }

    QIODevice *device;
    // The file the pictures stay in; null for other devices, whose pictures are read.
    std::shared_ptr<PictureFile> source;
    qint64 fileSize = 0;
    // The file's descriptor, read at positions of the reader's own; -1 for device reads.
    int handle = -1;
    qint64 step = readStep;
    QByteArray buffer;
    // Where the buffer's first byte is on the device.
    qint64 bufferAt = 0;
    qsizetype pos = 0;
    // Where the picture being read starts in the buffer, or -1.
    qsizetype kept = -1;
    bool damaged = false;
};

} // namespace

ListRead readFavourites(QIODevice *device, QList<FavouriteRecord> *records)
{
    records->clear();
    RecordReader in(device);
    if (in.readString() != fileHeader)
        return ListRead::NotAList;
    qsizetype whole = 0;
    while (!in.atEnd()) {
        // No user has an empty ID: one here is damage (a zeroed stretch, a stray length).
        const std::optional<QString> id = in.readString();
        if (!id || id->isEmpty()) {
            in.markDamaged();
            break;
        }
        FavouriteRecord record;
        record.id = *id;
        // A record cut short keeps what it has: the ID is what matters to the user.
        if (const std::optional<QString> name = in.readString()) {
            record.name = cutName(*name);
            record.avatar = in.readAvatar();
        }
        records->append(record);
        if (in.isDamaged())
            break;
        whole = records->size();
    }
    if (!in.isDamaged())
        return ListRead::Whole;
    if (whole == 0) {
        records->clear();
        return ListRead::NotAList;
    }
    return ListRead::Damaged;
}

namespace {

// Writes the list; pictures read from a file are listed in `placed` with where they went.
bool writeRecords(QIODevice *device, const QStringList &ids, const QHash<QString, QString> &names,
    const QHash<QString, Avatar> &avatars, std::vector<std::pair<Avatar, qint64>> *placed)
{
    QDataStream out(device);
    out << fileHeader;
    for (const QString &id : ids) {
        out << id << names.value(id);
        const Avatar avatar = avatars.value(id);
        bool asRead = false;
        const QByteArray picture = avatar.stored(&asRead);
        if (picture.isEmpty()) {
            out << qint32(0);
        } else {
            out << qint32(1);
            // A picture encoded again here has no place of its own in the new file.
            if (placed && avatar.file() && asRead)
                placed->emplace_back(avatar, device->pos());
            out.writeRawData(picture.constData(), int(picture.size()));
        }
    }
    return out.status() == QDataStream::Ok;
}

} // namespace

bool writeFavourites(QIODevice *device, const QStringList &ids,
    const QHash<QString, QString> &names, const QHash<QString, Avatar> &avatars)
{
    const bool written = writeRecords(device, ids, names, avatars, nullptr);
    PictureFile::closeAll();
    return written;
}

bool saveFavouritesFile(const QString &fileName, const QStringList &ids,
    const QHash<QString, QString> &names, const QHash<QString, Avatar> &avatars, QString *error)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // A write that failed into the file's buffer leaves its error without a reason, and
    // commit() closes the file and forgets even the error: the flush writes again and
    // says why ("No space left on device").
    std::vector<std::pair<Avatar, qint64>> placed;
    const bool written = writeRecords(&file, ids, names, avatars, &placed);
    if (!file.flush() || !written) {
        PictureFile::closeAll();
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    // Pictures still read from the file being replaced move into the new one.
    if (PictureFile::replace(fileName, placed, [&file] { return file.commit(); }))
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

QString chooseWorkingListFolder(const QString &programFolder, bool installed)
{
    // Trying is the one test that holds for every kind of permission and a read-only mount.
    QTemporaryFile probe(QDir(programFolder).filePath(QStringLiteral("quorvel-XXXXXX")));
    if (!installed && probe.open())
        return programFolder;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(data);
    return data;
}
