// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "mainwindow/loginscramble.h"

#include <QtEndian>

namespace {
constexpr char16_t scrambleKey = 0x5E17;

QByteArray codeUnitsBigEndian(const QString &text)
{
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    qToBigEndian<char16_t>(text.utf16(), text.size(), bytes.data());
    return bytes;
}

// A stray last byte (an edited file) is dropped.
QString fromCodeUnitsBigEndian(const QByteArray &bytes)
{
    QString text(bytes.size() / 2, Qt::Uninitialized);
    qFromBigEndian<char16_t>(bytes.constData(), text.size(), text.data());
    return text;
}
} // namespace

QString scrambleLogin(const QString &plain)
{
    QString result(plain.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < plain.size(); ++i)
        result[i] = QChar(char16_t(char16_t(plain[i].unicode() - 1) ^ scrambleKey));
    return result;
}

QString unscrambleLogin(const QString &scrambled)
{
    QString result(scrambled.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < scrambled.size(); ++i)
        result[i] = QChar(char16_t((scrambled[i].unicode() ^ scrambleKey) + 1));
    return result;
}

QVariant storedLogin(const QString &plain)
{
    const QString scrambled = scrambleLogin(plain);
    // Text the file keeps exactly stays in the form every earlier version wrote.
    if (QStringView(scrambled).isValidUtf16())
        return scrambled;
    return codeUnitsBigEndian(scrambled);
}

QString loginFromStore(const QVariant &stored)
{
    if (stored.typeId() == QMetaType::QByteArray)
        return unscrambleLogin(fromCodeUnitsBigEndian(stored.toByteArray()));
    return unscrambleLogin(stored.toString());
}
