// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QVariant>

// The stored login is never plain text: each UTF-16 code unit c is written as
// ((c - 1) mod 65536) XOR 0x5E17. The two functions are exact inverses.
QString scrambleLogin(const QString &plain);
QString unscrambleLogin(const QString &scrambled);

// The value to store for a login: its scrambled text, or, when that text holds a lone
// surrogate (many CJK ideographs scramble to one), the text's UTF-16 code units as bytes,
// since the settings file's writer would replace the surrogate.
QVariant storedLogin(const QString &plain);
// The login from a stored value of either form.
QString loginFromStore(const QVariant &stored);
