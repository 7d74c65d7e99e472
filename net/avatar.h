// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QFileDevice;
class PictureFile;

// The largest picture an avatar can be. A picture that says it is larger is never decoded:
// a few hundred bytes of JPEG can declare gigabytes of pixels.
inline constexpr QSize maxAvatarSize(1024, 1024);
bool isAvatarSize(QSize size);

// A user's picture, kept encoded: as received, or as a place in a favourites file, which it
// stays in until something shows or saves it, so the memory a list takes does not grow with
// its pictures. It is decoded each time it is shown, and the decoded form is the shower's.
class Avatar {
public:
    Avatar() = default;
    Avatar(const QPixmap &pixmap); // NOLINT: a decoded picture is an avatar as it stands
    static Avatar fromEncoded(const QByteArray &data);
    // The whole PNG or JPEG of `length` bytes at `offset` in the file, read when needed.
    static Avatar fromFile(const std::shared_ptr<PictureFile> &file, qint64 offset, qint64 length);

    // Null when there is no picture, or when the stored bytes do not decode (tried once).
    bool isNull() const;
    // Null without decoding anything: true only when there is nothing at all.
    bool isEmpty() const { return !state; }
    // Decoded anew at each call; nothing decoded is kept here.
    QPixmap pixmap() const;
    // The picture as the favourites file holds it: a whole PNG as it was received or read
    // (received bytes cut where the picture ends); any other format is encoded as PNG.
    // Empty when there is no picture. `asRead`: the bytes are the file's own, unchanged.
    QByteArray stored(bool *asRead = nullptr) const;

    // The file the picture is read from; null for a picture held in memory.
    PictureFile *file() const { return state ? state->file.get() : nullptr; }

private:
    friend class PictureFile;
    enum class Decodes { Unknown, Yes, No };
    struct State {
        // The bytes; for a picture in a file, once it has been shown, so a file changed
        // after that does not take a picture the user has seen.
        QByteArray encoded;
        // Or, in place of the bytes, where they are.
        std::shared_ptr<PictureFile> file;
        qint64 offset = 0;
        qint64 length = 0;
        // A made picture encoded as PNG for list files.
        QByteArray converted;
        // A picture made in the program rather than read.
        QPixmap made;
        Decodes decodes = Decodes::Unknown;
    };
    QByteArray bytes() const;
    std::shared_ptr<State> state;
};

// A file pictures are read from, as it stood when they were found in it. A picture is read
// only while the file is still that one (the same file, size and time of change) and only
// when its bytes are still one whole PNG; a file cut, replaced or gone gives no picture, and
// that is reported once for the file. Nothing is mapped, so a file cut short under the
// program is a short read, never a fault.
class PictureFile : public std::enable_shared_from_this<PictureFile> {
public:
    // The open file as it stands now; null when that cannot be told.
    static std::shared_ptr<PictureFile> of(QFileDevice *file);

    QString path() const { return filePath; }
    bool isLost() const { return lost; }
    // The bytes, or nothing (and the file is lost).
    QByteArray read(qint64 offset, qint64 length);
    // A save keeps the file open from one picture to the next; done, it closes it.
    void close();

    // Closes every picture file a save left open.
    static void closeAll();

    // Called once for each file whose pictures went missing, with its path.
    static void setLostHandler(std::function<void(const QString &path)> handler);

    // Writes over the file at `path` with `commit`. Pictures read from the file there follow:
    // those written into the new file (`placed`: picture and offset) are read from it after,
    // the others are read into memory before. Every picture file is closed before the commit,
    // as a file held open can keep the new one from taking its name.
    static bool replace(const QString &path, const std::vector<std::pair<Avatar, qint64>> &placed,
        const std::function<bool()> &commit);

    struct Identity {
        qint64 size = -1;
        qint64 modified = 0;
        quint64 device = 0;
        quint64 inode = 0;
        bool operator==(const Identity &) const = default;
    };
    PictureFile(const QString &path, const Identity &identity);
    ~PictureFile();

private:
    friend class Avatar;
    void lose();

    QString filePath;
    Identity identity;
    std::unique_ptr<QFileDevice> open;
    bool lost = false;
    // The pictures read from here, to move them when the file is written over.
    std::vector<std::weak_ptr<Avatar::State>> pictures;
};

// Reads one picture in any format Qt knows from the device's position, leaving the device
// where the image reader stopped. A picture whose declared size is not an avatar's, or
// whose reader cannot tell its size before decoding, is none. Qt's readers report success
// for a picture cut short and leave the rows it lacks as they found the memory (a BMP shows
// whatever an earlier allocation held there); those rows come out blank.
QImage readPicture(QIODevice *device);

QByteArray pngSignature();
// True when the bytes begin with the PNG signature.
bool isPng(const QByteArray &data);
// A chunk type is four ASCII letters; anything else is not part of a PNG.
bool isPngChunkType(QByteArrayView type);
// The length of the one PNG image the bytes begin with, signature through IEND; 0 when
// they do not begin with a whole one.
qsizetype wholePngLength(QByteArrayView data);
// The length of the one JPEG image the bytes begin with, SOI through EOI, found by its
// markers without decoding; 0 when the bytes end before it does, -1 when they are not one.
// `declared` gets the size its frame header gives, if any.
qsizetype jpegLength(QByteArrayView data, QSize *declared = nullptr);
// The length of the whole PNG or JPEG the bytes begin with; 0 when there is none.
qsizetype wholePictureLength(QByteArrayView data);
