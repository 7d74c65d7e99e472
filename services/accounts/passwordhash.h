// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

// Salted, slow password hashes for the live gateway's logins file:
//   "pbkdf2-sha256$ROUNDS$SALT$HASH", salt and hash in Base64, PBKDF2-HMAC-SHA256 from OpenSSL.
namespace PasswordHash {
inline constexpr int defaultRounds = 200000;
inline constexpr int minimumRounds = 100000;

bool isHash(const QString &stored);
QByteArray make(const QString &password, int rounds = defaultRounds);
// False for a wrong password and for anything that is not a hash of this form with at least
// the minimum number of rounds.
bool verify(const QString &password, const QString &stored);
} // namespace PasswordHash
