#include "favourites/favouritesfile.h"

#include <QDataStream>
#include <QImageReader>
#include <QSaveFile>
#include <QtEndian>

namespace {

const QString fileHeader = QStringLiteral("Nadrix1");
// A picture no user has; past it the bytes are not read as one.
constexpr qint64 maxPictureBytes = 32 * 1024 * 1024;
constexpr qint64 readStep = 1024 * 1024;

// Appends up to count bytes; false when the device ends first. Reads in steps, so a
// length field from a damaged file never allocates more than the file holds.
bool readExactly(QIODevice *device, qint64 count, QByteArray *out)
{
    while (count > 0) {
        const qsizetype at = out->size();
        const qint64 step = std::min(count, readStep);
        out->resize(at + step);
        const qint64 got = device->read(out->data() + at, step);
        if (got <= 0) {
            out->resize(at);
            return false;
        }
        out->resize(at + got);
        count -= got;
    }
    return true;
}

// One PNG image, signature through IEND, as the bytes stand in the file.
QByteArray readPngBytes(QIODevice *device)
{
    QByteArray png = device->read(8);
    for (;;) {
        const qsizetype start = png.size();
        if (!readExactly(device, 8, &png))
            return {};
        const quint32 length = qFromBigEndian<quint32>(png.constData() + start);
        if (qint64(length) + 4 + png.size() > maxPictureBytes)
            return {};
        if (!readExactly(device, qint64(length) + 4, &png))
            return {};
        if (png.mid(start + 4, 4) == "IEND")
            return png;
    }
}

Avatar readPicture(QDataStream &in)
{
    qint32 marker = 0;
    in.resetStatus();
    in >> marker;
    if (in.status() != QDataStream::Ok || marker == 0)
        return {};
    QIODevice *device = in.device();
    const QByteArray head = device->peek(8);
    // A PNG cut short inside its signature is still a PNG cut short.
    if (isPng(head) || (head.size() < 8 && !head.isEmpty() && pngSignature().startsWith(head)))
        return Avatar::fromEncoded(readPngBytes(device));
    // Some other format: let the image reader take what it recognises.
    QImageReader reader(device);
    const QImage image = reader.read();
    return image.isNull() ? Avatar() : Avatar(QPixmap::fromImage(image));
}

QString readString(QDataStream &in)
{
    // A damaged field must not spoil the rest of the file.
    in.resetStatus();
    QString text;
    in >> text;
    return text;
}

} // namespace

bool readFavourites(QIODevice *device, QList<FavouriteRecord> *records)
{
    records->clear();
    QDataStream in(device);
    if (readString(in) != fileHeader)
        return false;
    while (!device->atEnd()) {
        FavouriteRecord record;
        record.id = readString(in);
        record.name = readString(in);
        record.avatar = readPicture(in);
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
