// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/sites/cp1251.h"

#include "net/infowire.h"

#include <QHash>
#include <QTextCodec>

namespace {

QHash<char16_t, char> buildTable()
{
    QHash<char16_t, char> table;
    QTextCodec *codec = QTextCodec::codecForName(InfoWire::codecName);
    Q_ASSERT(codec);
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        const char raw = char(byte);
        const QString decoded = codec->toUnicode(&raw, 1);
        if (decoded.size() == 1 && decoded.at(0) != QChar::ReplacementCharacter)
            table.insert(decoded.at(0).unicode(), raw);
    }
    return table;
}

bool isMark(QChar c)
{
    return c.category() == QChar::Mark_NonSpacing || c.category() == QChar::Mark_Enclosing
        || c.category() == QChar::Mark_SpacingCombining;
}

// The character's canonical decomposition without its marks ("Garcí" + "a": "í" is "i" and an
// acute accent), in the code page; empty when that still leaves something outside it.
QByteArray folded(QStringView character, const QHash<char16_t, char> &table)
{
    const QString decomposed = character.toString().normalized(QString::NormalizationForm_D);
    QByteArray out;
    for (const QChar c : decomposed) {
        if (isMark(c))
            continue;
        if (c.unicode() < 0x80)
            out.append(char(c.unicode()));
        else if (const auto found = table.constFind(c.unicode()); found != table.cend())
            out.append(*found);
        else
            return {};
    }
    return out;
}

} // namespace

QByteArray Cp1251::encode(QStringView text)
{
    static const QHash<char16_t, char> table = buildTable();
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() < 0x80) {
            out.append(char(c.unicode()));
            continue;
        }
        if (const auto found = table.constFind(c.unicode()); found != table.cend()) {
            out.append(*found);
            continue;
        }
        // An accent written apart from its letter goes the way of one written with it.
        if (isMark(c))
            continue;
        // A character beyond the 16-bit range is one character, not one per half.
        const qsizetype length
            = c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        const QByteArray base = folded(text.mid(i, length), table);
        out.append(base.isEmpty() ? QByteArray("?") : base);
        i += length - 1;
    }
    return out;
}
