// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/accounts/passwordhash.h"

#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace {

constexpr char scheme[] = "pbkdf2-sha256";
constexpr int saltBytes = 16;
constexpr int hashBytes = 32;
// A stored line must not be able to make a login take minutes.
constexpr int maximumRounds = 10000000;

QByteArray derive(const QString &password, const QByteArray &salt, int rounds)
{
    const QByteArray secret = password.toUtf8();
    QByteArray hash(hashBytes, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()),
            reinterpret_cast<const unsigned char *>(salt.constData()), int(salt.size()), rounds,
            EVP_sha256(), hashBytes, reinterpret_cast<unsigned char *>(hash.data()))
        != 1)
        return {};
    return hash;
}

} // namespace

bool PasswordHash::isHash(const QString &stored)
{
    return stored.startsWith(QLatin1String(scheme) + QLatin1Char('$'));
}

QByteArray PasswordHash::make(const QString &password, int rounds)
{
    QByteArray salt(saltBytes, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), saltBytes) != 1)
        return {};
    const QByteArray hash = derive(password, salt, rounds);
    if (hash.isEmpty())
        return {};
    return QByteArray(scheme) + '$' + QByteArray::number(rounds) + '$' + salt.toBase64() + '$'
        + hash.toBase64();
}

bool PasswordHash::verify(const QString &password, const QString &stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != QLatin1String(scheme))
        return false;
    bool ok = false;
    const int rounds = parts[1].toInt(&ok);
    const auto decode = [](const QString &text) {
        return QByteArray::fromBase64Encoding(
            text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    };
    const auto salt = decode(parts[2]);
    const auto expected = decode(parts[3]);
    if (!ok || rounds < minimumRounds || rounds > maximumRounds || !salt || salt.decoded.isEmpty()
        || !expected || expected.decoded.size() != hashBytes)
        return false;
    const QByteArray hash = derive(password, *salt, rounds);
    return hash.size() == hashBytes
        && CRYPTO_memcmp(hash.constData(), expected.decoded.constData(), hashBytes) == 0;
}
