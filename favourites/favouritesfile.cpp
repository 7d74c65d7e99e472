#include "favourites/favouritesfile.h"

#include <QBuffer>
#include <QDataStream>
#include <QImageReader>
#include <QSaveFile>
#include <QtEndian>

namespace {

const QString fileHeader = QStringLiteral("Nadrix1");
// A picture no user has; past it the bytes are not read as one.
constexpr qint64 maxPictureBytes = 32 * 1024 * 1024;

// Walks the file's bytes in memory: a list of thousands of users is read in one go rather
// than in several small device reads per record. Every short read takes what is left and
// fails, as the data stream the file was written with does.
class RecordReader {
public:
    explicit RecordReader(const QByteArray &bytes)
        : data(bytes)
    {
    }

    bool atEnd() const { return pos >= data.size(); }

    // A string as the data stream stores it: a byte count (all ones for a null string),
    // then UTF-16 big-endian. A damaged field reads as a null string.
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
        qFromBigEndian<char16_t>(data.constData() + pos - bytes, length, text.data());
        return text;
    }

    // The marker, then a PNG image (or whatever picture the image reader recognises).
    Avatar readPicture()
    {
        quint32 marker = 0;
        if (!readUInt32(&marker) || marker == 0)
            return {};
        const QByteArray head = data.mid(pos, 8);
        // A PNG cut short inside its signature is still a PNG cut short.
        if (isPng(head) || (head.size() < 8 && !head.isEmpty() && pngSignature().startsWith(head)))
            return Avatar::fromEncoded(readPngBytes());
        return readOtherPicture();
    }

private:
    // Moves past count bytes; when fewer are left, past the end, and false.
    bool take(qint64 count)
    {
        if (count > data.size() - pos) {
            pos = data.size();
            return false;
        }
        pos += count;
        return true;
    }

    bool readUInt32(quint32 *value)
    {
        if (!take(4))
            return false;
        *value = qFromBigEndian<quint32>(data.constData() + pos - 4);
        return true;
    }

    // One PNG image, signature through IEND, as the bytes stand in the file.
    QByteArray readPngBytes()
    {
        const qsizetype start = pos;
        take(std::min<qint64>(8, data.size() - pos));
        for (;;) {
            if (!take(8))
                return {};
            const quint32 length = qFromBigEndian<quint32>(data.constData() + pos - 8);
            if (qint64(length) + 4 + (pos - start) > maxPictureBytes)
                return {};
            const bool last = QByteArrayView(data.constData() + pos - 4, 4) == "IEND";
            if (!take(qint64(length) + 4))
                return {};
            if (last)
                return data.mid(start, pos - start);
        }
    }

    // Some other format: the image reader takes what it recognises, and the file goes on
    // where it stopped.
    Avatar readOtherPicture()
    {
        QBuffer buffer;
        buffer.setData(data);
        buffer.open(QIODevice::ReadOnly);
        buffer.seek(pos);
        QImageReader reader(&buffer);
        const QImage image = reader.read();
        pos = buffer.pos();
        return image.isNull() ? Avatar() : Avatar(QPixmap::fromImage(image));
    }

    const QByteArray &data;
    qsizetype pos = 0;
};

} // namespace

bool readFavourites(QIODevice *device, QList<FavouriteRecord> *records)
{
    records->clear();
    const QByteArray bytes = device->readAll();
    RecordReader in(bytes);
    if (in.readString() != fileHeader)
        return false;
    while (!in.atEnd()) {
        FavouriteRecord record;
        record.id = in.readString();
        record.name = in.readString();
        record.avatar = in.readPicture();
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
