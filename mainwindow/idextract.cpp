// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "mainwindow/idextract.h"

#include "mainwindow/profilelink.h"

#include <QRegularExpression>

namespace {

constexpr qsizetype maxClipboardLength = 1000;

const QRegularExpression &pattern(int index)
{
    // QRegularExpression's \d is ASCII only, as a user ID must be.
    static const QRegularExpression patterns[] = {
        QRegularExpression(QStringLiteral("id=(\\d+)")),
        QRegularExpression(QStringLiteral("id(\\d+)")),
        QRegularExpression(QStringLiteral("^(\\d+)")),
    };
    return patterns[index];
}

} // namespace

QString extractId(const QString &text)
{
    for (int i = 0; i < 3; ++i) {
        const QRegularExpressionMatch match = pattern(i).match(text);
        if (match.hasMatch())
            return match.captured(1);
    }
    return {};
}

IdReading readIdText(const QString &text, const QString &socialHost)
{
    const ProfileLink link = recogniseProfileLink(text, socialHost);
    switch (link.kind) {
    case ProfileLink::Kind::UserId:
        return { link.value, {} };
    case ProfileLink::Kind::ScreenName:
        return { {}, link.value };
    default:
        return { extractId(text), {} };
    }
}

IdReading idFromClipboard(const QString &clipboardText, const QString &fieldText,
    const QString &currentId, const QString &socialHost)
{
    if (clipboardText == fieldText || clipboardText.size() > maxClipboardLength
        || clipboardText.endsWith(QLatin1String("mp3"), Qt::CaseInsensitive))
        return {};
    IdReading reading = readIdText(clipboardText, socialHost);
    if (reading.id == currentId)
        reading.id.clear();
    return reading;
}

void ClipboardChoice::platformChanged(const QString &text, const QString &compositorText)
{
    if (!text.isEmpty() && text == compositorText)
        return;
    compositorNewer = false;
    platformText = text;
}
