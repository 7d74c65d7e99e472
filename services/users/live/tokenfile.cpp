// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/users/live/tokenfile.h"

#include <QFile>

#include <algorithm>

#include <sys/stat.h>

namespace {

constexpr qint64 maxFileSize = 4096;

bool isTokenCharacter(char c)
{
    return c > 0x20 && c < 0x7F;
}

} // namespace

std::optional<QByteArray> TokenFile::read(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read the token file %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    // Checked on the open file, so the file cannot be swapped between the check and the read.
    struct stat status { };
    if (fstat(file.handle(), &status) != 0 || !S_ISREG(status.st_mode)) {
        *error = QStringLiteral("the token file %1 is not a regular file").arg(path);
        return std::nullopt;
    }
    if (status.st_mode & (S_IRWXG | S_IRWXO)) {
        *error = QStringLiteral("the token file %1 is open to group or others (mode %2); "
                                "make it private with: chmod 600 %1")
                     .arg(path)
                     .arg(status.st_mode & 0777, 3, 8, QLatin1Char('0'));
        return std::nullopt;
    }
    const QByteArray token = file.read(maxFileSize + 1).trimmed();
    if (token.isEmpty()) {
        *error = QStringLiteral("the token file %1 is empty").arg(path);
        return std::nullopt;
    }
    if (token.size() > maxFileSize
        || !std::all_of(token.cbegin(), token.cend(), isTokenCharacter)) {
        *error = QStringLiteral("the token file %1 does not hold one token on one line").arg(path);
        return std::nullopt;
    }
    return token;
}
