#include "favourites/favouritesfile.h"

#include <QBuffer>
#include <QDataStream>
#include <QSaveFile>
#include <QtEndian>

#include <limits>

namespace {

const QString fileHeader = QStringLiteral("Nadrix1");
// A picture no user has; past it the bytes are not read as one.
constexpr qint64 maxPictureBytes = 32 * 1024 * 1024;

// How much of the file is read at a time: a list of thousands of users passes through one
// small buffer rather than being held whole beside the records made from it.
constexpr qint64 readStep = 256 * 1024;

// Reads records from a device through that buffer. Every short read takes what is left and
// fails, as the data stream the file was written with does.
class RecordReader {
public:
    explicit RecordReader(QIODevice *device)
        : device(device)
    {
    }

    bool atEnd() { return !fill(1); }

    // A string as the data stream stores it: a byte count (all ones for a null string),
    // then UTF-16 big-endian. A damaged field reads as a null string, a count cut short by
    // the end of the file as an empty one: what the data stream gives for them.
    QString readString()
    {
        quint32 bytes = 0;
        if (!readUInt32(&bytes))
            return QString(QLatin1String(""));
        if (bytes == 0xffffffff)
            return {};
        if (bytes == 0)
            return QString(QLatin1String(""));
        if (bytes & 1)
            return {};
        if (!take(bytes))
            return {};
        const qsizetype length = bytes / 2;
        QString text(length, Qt::Uninitialized);
        qFromBigEndian<char16_t>(at(pos - bytes), length, text.data());
        return text;
    }

    // The marker, then a PNG image (or whatever picture the image reader recognises).
    Avatar readAvatar()
    {
        quint32 marker = 0;
        if (!readUInt32(&marker) || marker == 0)
            return {};
        fill(8);
        const QByteArray head = buffer.mid(pos, 8);
        // A PNG cut short inside its signature is still a PNG cut short.
        if (isPng(head) || (head.size() < 8 && !head.isEmpty() && pngSignature().startsWith(head)))
            return Avatar::fromEncoded(readPngBytes());
        return readOtherPicture();
    }

private:
    const char *at(qsizetype offset) const { return buffer.constData() + offset; }

    // Makes count bytes from the read position available in the buffer; false when the
    // device ends first, with all it had in the buffer.
    bool fill(qint64 count)
    {
        if (buffer.size() - pos >= count)
            return true;
        // What has been read goes, but for a picture still being read.
        const qsizetype done = kept >= 0 ? kept : pos;
        buffer.remove(0, done);
        pos -= done;
        if (kept >= 0)
            kept = 0;
        // In steps, so a length field from a damaged file never allocates more than the
        // file holds.
        while (buffer.size() - pos < count) {
            const qsizetype end = buffer.size();
            buffer.resize(end + readStep);
            const qint64 got = device->read(buffer.data() + end, readStep);
            buffer.resize(end + std::max<qint64>(got, 0));
            if (got <= 0)
                return false;
        }
        return true;
    }

    // Moves past count bytes; when fewer are left, past the end, and false.
    bool take(qint64 count)
    {
        if (!fill(count)) {
            pos = buffer.size();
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
        QByteArray png;
        take(std::min<qint64>(8, buffer.size() - pos));
        for (;;) {
            if (!take(8))
                break;
            const quint32 length = qFromBigEndian<quint32>(at(pos - 8));
            if (qint64(length) + 4 + (pos - kept) > maxPictureBytes)
                break;
            const bool last = QByteArrayView(at(pos - 4), 4) == "IEND";
            if (!take(qint64(length) + 4))
                break;
            if (last) {
                png = buffer.mid(kept, pos - kept);
                break;
            }
        }
        kept = -1;
        return png;
    }

    // Some other format: the image reader takes what it recognises, and the file goes on
    // where it stopped. Rare enough (old lists) to take the rest of the file at once.
    Avatar readOtherPicture()
    {
        fill(std::numeric_limits<qint64>::max());
        QBuffer rest(&buffer);
        rest.open(QIODevice::ReadOnly);
        rest.seek(pos);
        const QImage image = readPicture(&rest);
        pos = rest.pos();
        return image.isNull() ? Avatar() : Avatar(QPixmap::fromImage(image));
    }

    QIODevice *device;
    QByteArray buffer;
    qsizetype pos = 0;
    // Where the picture being read starts in the buffer, or -1.
    qsizetype kept = -1;
};

} // namespace

bool readFavourites(QIODevice *device, QList<FavouriteRecord> *records)
{
    records->clear();
    RecordReader in(device);
    if (in.readString() != fileHeader)
        return false;
    while (!in.atEnd()) {
        FavouriteRecord record;
        record.id = in.readString();
        record.name = in.readString();
        record.avatar = in.readAvatar();
        records->append(record);
    }
    return true;
}

bool writeFavourites(QIODevice *device, const QStringList &ids,
    const QHash<QString, QString> &names, const QHash<QString, Avatar> &avatars)
{
    QDataStream out(device);
    out << fileHeader;
    for (const QString &id : ids) {
        out << id << names.value(id);
        const QByteArray png = avatars.value(id).png();
        if (png.isEmpty()) {
            out << qint32(0);
        } else {
            out << qint32(1);
            out.writeRawData(png.constData(), int(png.size()));
        }
    }
    return out.status() == QDataStream::Ok;
}

bool saveFavouritesFile(const QString &fileName, const QStringList &ids,
    const QHash<QString, QString> &names, const QHash<QString, Avatar> &avatars, QString *error)
{
    QSaveFile file(fileName);
    if (file.open(QIODevice::WriteOnly) && writeFavourites(&file, ids, names, avatars)
        && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    file.cancelWriting();
    return false;
}
