// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/avatar.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSet>
#include <QtEndian>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

std::function<void(const QString &)> &lostHandler()
{
    static std::function<void(const QString &)> handler;
    return handler;
}

// Every picture file alive, to find those at a path being written over. A list read on
// another thread makes its file there.
std::vector<PictureFile *> &pictureFiles()
{
    static std::vector<PictureFile *> files;
    return files;
}

std::mutex &pictureFilesMutex()
{
    static std::mutex mutex;
    return mutex;
}

// What tells one state of a file from another: the same path may name another file later, or
// the same file cut or written again.
std::optional<PictureFile::Identity> identityOf(QFileDevice *file)
{
    PictureFile::Identity identity;
#ifdef Q_OS_UNIX
    struct stat status { };
    if (file->handle() < 0 || ::fstat(file->handle(), &status) != 0)
        return std::nullopt;
    identity.size = status.st_size;
#ifdef Q_OS_MACOS
    const timespec &modified = status.st_mtimespec;
#else
    const timespec &modified = status.st_mtim;
#endif
    identity.modified = qint64(modified.tv_sec) * 1000000000 + modified.tv_nsec;
    identity.device = quint64(status.st_dev);
    identity.inode = quint64(status.st_ino);
#else
    const QFileInfo info(file->fileName());
    if (!info.exists())
        return std::nullopt;
    identity.size = info.size();
    identity.modified = info.lastModified().toMSecsSinceEpoch();
#endif
    return identity;
}

} // namespace

QByteArray pngSignature()
{
    return QByteArrayLiteral("\x89PNG\r\n\x1a\n");
}

bool isPng(const QByteArray &data)
{
    return data.startsWith(pngSignature());
}

bool isPngChunkType(QByteArrayView type)
{
    return type.size() == 4 && std::all_of(type.begin(), type.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
}

qsizetype wholePngLength(QByteArrayView data)
{
    if (!data.startsWith(QByteArrayView(pngSignature())))
        return 0;
    qsizetype pos = pngSignature().size();
    while (data.size() - pos >= 12) {
        const quint32 length = qFromBigEndian<quint32>(data.data() + pos);
        const QByteArrayView type = data.sliced(pos + 4, 4);
        if (!isPngChunkType(type) || length > quint64(data.size() - pos - 12))
            return 0;
        pos += 12 + qsizetype(length);
        if (type == "IEND")
            return pos;
    }
    return 0;
}

qsizetype jpegLength(QByteArrayView data, QSize *declared)
{
    const auto byte = [&data](qsizetype at) { return quint8(data[at]); };
    if (data.size() < 2)
        return data.isEmpty() || byte(0) == 0xff ? 0 : -1;
    if (byte(0) != 0xff || byte(1) != 0xd8)
        return -1;
    bool framed = false;
    qsizetype pos = 2;
    for (;;) {
        if (pos >= data.size())
            return 0;
        if (byte(pos) != 0xff)
            return -1;
        while (pos < data.size() && byte(pos) == 0xff)
            ++pos;
        if (pos >= data.size())
            return 0;
        const quint8 marker = byte(pos++);
        if (marker == 0xd9)
            return pos;
        // Markers without a segment: TEM and the restart markers.
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7))
            continue;
        if (marker == 0x00 || marker == 0xd8)
            return -1;
        if (data.size() - pos < 2)
            return 0;
        const quint16 length = qFromBigEndian<quint16>(data.data() + pos);
        if (length < 2)
            return -1;
        if (data.size() - pos < length)
            return 0;
        // Start of frame, any coding but the DHT, JPG and DAC markers in its range.
        const bool frame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8
            && marker != 0xcc;
        if (frame && !framed && length >= 7) {
            framed = true;
            if (declared) {
                *declared = QSize(qFromBigEndian<quint16>(data.data() + pos + 5),
                    qFromBigEndian<quint16>(data.data() + pos + 3));
            }
        }
        pos += length;
        if (marker != 0xda)
            continue;
        // Entropy-coded data runs to the next marker that is neither a stuffed zero nor a
        // restart marker.
        for (;;) {
            const void *next = std::memchr(data.data() + pos, 0xff, size_t(data.size() - pos));
            if (!next)
                return 0;
            pos = static_cast<const char *>(next) - data.data();
            if (pos + 1 >= data.size())
                return 0;
            const quint8 after = byte(pos + 1);
            if (after == 0x00 || (after >= 0xd0 && after <= 0xd7))
                pos += 2;
            else if (after == 0xff)
                ++pos;
            else
                break;
        }
    }
}

qsizetype wholePictureLength(QByteArrayView data)
{
    if (const qsizetype png = wholePngLength(data); png > 0)
        return png;
    return std::max<qsizetype>(jpegLength(data), 0);
}

bool isAvatarSize(QSize size)
{
    return size.isValid() && !size.isEmpty() && size.width() <= maxAvatarSize.width()
        && size.height() <= maxAvatarSize.height();
}

QImage readPicture(QIODevice *device)
{
    const qint64 start = device->pos();
    QImage image;
    {
        QImageReader reader(device);
        // Told by the picture's header alone: nothing is allocated for a size that is a lie.
        if (!isAvatarSize(reader.size()))
            return {};
        image = reader.read();
    }
    if (image.isNull() || device->isSequential())
        return image;
    // Decoded again into a blank picture of the size and format the first pass found.
    QImage blank(image.size(), image.format());
    if (blank.isNull())
        return image;
    blank.fill(0);
    const qint64 end = device->pos();
    device->seek(start);
    const bool again = QImageReader(device).read(&blank) && blank.size() == image.size();
    device->seek(end);
    return again ? blank : image;
}

Avatar::Avatar(const QPixmap &pixmap)
{
    if (pixmap.isNull())
        return;
    auto s = std::make_shared<State>();
    s->made = pixmap;
    s->decodes = Decodes::Yes;
    state = std::move(s);
}

Avatar Avatar::fromFile(const std::shared_ptr<PictureFile> &file, qint64 offset, qint64 length)
{
    Avatar avatar;
    if (!file || length <= 0)
        return avatar;
    auto s = std::make_shared<State>();
    s->file = file;
    s->offset = offset;
    s->length = length;
    file->pictures.push_back(s);
    avatar.state = std::move(s);
    return avatar;
}

Avatar Avatar::fromEncoded(const QByteArray &data)
{
    Avatar avatar;
    if (!data.isEmpty()) {
        auto s = std::make_shared<State>();
        s->encoded = data;
        avatar.state = std::move(s);
    }
    return avatar;
}

QByteArray Avatar::bytes() const
{
    if (!state->encoded.isEmpty() || !state->file)
        return state->encoded;
    const QByteArray read = state->file->read(state->offset, state->length);
    // Shown one at a time: the file is not kept open for the next.
    state->file->close();
    return read;
}

QPixmap Avatar::pixmap() const
{
    if (!state || state->decodes == Decodes::No)
        return {};
    if (!state->made.isNull())
        return state->made;
    QByteArray encoded = bytes();
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::ReadOnly);
    QPixmap picture = QPixmap::fromImage(readPicture(&buffer));
    state->decodes = picture.isNull() ? Decodes::No : Decodes::Yes;
    if (!picture.isNull() && state->encoded.isEmpty())
        state->encoded = encoded;
    return picture;
}

bool Avatar::isNull() const
{
    if (!state)
        return true;
    if (state->decodes == Decodes::Unknown)
        pixmap();
    return state->decodes == Decodes::No;
}

namespace {

QByteArray encodedAsPng(const QPixmap &picture)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return png;
}

} // namespace

QByteArray Avatar::stored(bool *asRead) const
{
    if (asRead)
        *asRead = false;
    if (!state || state->decodes == Decodes::No)
        return {};
    if (!state->made.isNull()) {
        if (state->converted.isEmpty())
            state->converted = encodedAsPng(state->made);
        return state->converted;
    }
    QByteArray raw;
    if (state->file) {
        // Read each time, so a save does not leave every picture in memory.
        raw = state->file->read(state->offset, state->length);
        // Gone from the file, but shown before: what was shown is kept.
        if (raw.isEmpty() && state->encoded.isEmpty())
            return {};
    }
    const bool fromFile = !raw.isEmpty();
    if (!fromFile)
        raw = state->encoded;
    if (const qsizetype png = wholePngLength(raw); png > 0) {
        if (asRead)
            *asRead = fromFile && png == raw.size();
        return png == raw.size() ? raw : raw.left(png);
    }
    // Lists hold PNG only, as older versions and other readers of the format expect. A JPEG
    // is encoded again here, one at a time and not kept, so a save does not hold them all.
    QBuffer buffer(&raw);
    buffer.open(QIODevice::ReadOnly);
    const QImage image = readPicture(&buffer);
    if (image.isNull())
        return {};
    return encodedAsPng(QPixmap::fromImage(image));
}

PictureFile::PictureFile(const QString &path, const Identity &identity)
    : filePath(path)
    , identity(identity)
{
    const std::lock_guard lock(pictureFilesMutex());
    pictureFiles().push_back(this);
}

PictureFile::~PictureFile()
{
    const std::lock_guard lock(pictureFilesMutex());
    auto &files = pictureFiles();
    files.erase(std::remove(files.begin(), files.end(), this), files.end());
}

std::shared_ptr<PictureFile> PictureFile::of(QFileDevice *file)
{
    const std::optional<Identity> identity = identityOf(file);
    const QString path = QFileInfo(file->fileName()).canonicalFilePath();
    if (!identity || path.isEmpty())
        return {};
    return std::make_shared<PictureFile>(path, *identity);
}

void PictureFile::setLostHandler(std::function<void(const QString &)> handler)
{
    lostHandler() = std::move(handler);
}

QByteArray PictureFile::read(qint64 offset, qint64 length)
{
    if (lost)
        return {};
    if (!open) {
        auto file = std::make_unique<QFile>(filePath);
        // Checked on the open file, so it cannot change between the look and the read.
        if (!file->open(QIODevice::ReadOnly | QIODevice::Unbuffered)
            || identityOf(file.get()) != identity) {
            lose();
            return {};
        }
        open = std::move(file);
    }
    QByteArray bytes;
    if (offset >= 0 && length > 0 && offset <= identity.size - length) {
#ifdef Q_OS_UNIX
        // A save reads thousands of pictures: one call each rather than a seek and a read.
        bytes.resize(length);
        ssize_t got = 0;
        do
            got = ::pread(open->handle(), bytes.data(), size_t(length), off_t(offset));
        while (got < 0 && errno == EINTR);
        bytes.resize(std::max<qsizetype>(got, 0));
#else
        if (open->seek(offset))
            bytes = open->read(length);
#endif
    }
    // Cut short, a read error, or bytes that are not the picture they were.
    if (bytes.size() != length || wholePictureLength(bytes) != length) {
        lose();
        return {};
    }
    return bytes;
}

void PictureFile::close()
{
    open.reset();
}

void PictureFile::closeAll()
{
    const std::lock_guard lock(pictureFilesMutex());
    for (PictureFile *file : pictureFiles())
        file->close();
}

void PictureFile::lose()
{
    open.reset();
    if (lost)
        return;
    lost = true;
    std::fprintf(stderr, "quorvel: pictures missing, %s has changed\n", qPrintable(filePath));
    if (lostHandler())
        lostHandler()(filePath);
}

bool PictureFile::replace(const QString &path, const std::vector<std::pair<Avatar, qint64>> &placed,
    const std::function<bool()> &commit)
{
    const QString target = QFileInfo(path).canonicalFilePath();
    closeAll();
    // Held here: moving their last pictures away must not end them midway.
    std::vector<std::shared_ptr<PictureFile>> replaced;
    {
        const std::lock_guard lock(pictureFilesMutex());
        for (PictureFile *file : pictureFiles()) {
            // One that is ending has no pictures left to move.
            if (!target.isEmpty() && file->filePath == target) {
                if (std::shared_ptr<PictureFile> held = file->weak_from_this().lock())
                    replaced.push_back(std::move(held));
            }
        }
    }
    if (replaced.empty())
        return commit();
    const auto isReplaced = [&replaced](const PictureFile *file) {
        return std::any_of(replaced.begin(), replaced.end(),
            [file](const std::shared_ptr<PictureFile> &old) { return old.get() == file; });
    };
    // Pictures of the old file not in the new one are read while it is still there.
    QSet<const Avatar::State *> written;
    for (const auto &[avatar, offset] : placed)
        written.insert(avatar.state.get());
    for (const std::shared_ptr<PictureFile> &file : replaced) {
        for (const std::weak_ptr<Avatar::State> &picture : file->pictures) {
            const std::shared_ptr<Avatar::State> state = picture.lock();
            if (state && !written.contains(state.get()) && state->file == file) {
                // One shown before has its bytes already, and the file may have lost them.
                if (state->encoded.isEmpty())
                    state->encoded = file->read(state->offset, state->length);
                state->file.reset();
            }
        }
        file->close();
    }
    if (!commit())
        return false;
    QFile saved(path);
    std::shared_ptr<PictureFile> now;
    if (saved.open(QIODevice::ReadOnly))
        now = of(&saved);
    for (const std::shared_ptr<PictureFile> &file : replaced) {
        // The old file is gone: nothing more is read from it, and nothing reported.
        file->lost = true;
        file->pictures.clear();
    }
    if (!now)
        return true;
    for (const auto &[avatar, offset] : placed) {
        const std::shared_ptr<Avatar::State> &state = avatar.state;
        if (state->file && isReplaced(state->file.get())) {
            state->file = now;
            state->offset = offset;
            now->pictures.push_back(state);
        }
    }
    return true;
}
