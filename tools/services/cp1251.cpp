// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cp1251.h"

#include <QHash>
#include <QTextCodec>

namespace {

QHash<char16_t, char> buildTable()
{
    QHash<char16_t, char> table;
    QTextCodec *codec = QTextCodec::codecForName("CP1251");
    Q_ASSERT(codec);
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        const char raw = char(byte);
        const QString decoded = codec->toUnicode(&raw, 1);
        if (decoded.size() == 1 && decoded.at(0) != QChar::ReplacementCharacter)
            table.insert(decoded.at(0).unicode(), raw);
    }
    return table;
}

} // namespace

QByteArray Cp1251::encode(QStringView text)
{
    static const QHash<char16_t, char> table = buildTable();
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A character beyond the 16-bit range is one "?", not one per half.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        if (c.unicode() < 0x80)
            out.append(char(c.unicode()));
        else
            out.append(table.value(c.unicode(), '?'));
    }
    return out;
}
