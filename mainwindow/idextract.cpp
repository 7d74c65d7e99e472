#include "mainwindow/idextract.h"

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

QString idFromClipboard(
    const QString &clipboardText, const QString &fieldText, const QString &currentId)
{
    if (clipboardText == fieldText || clipboardText.size() > maxClipboardLength
        || clipboardText.endsWith(QLatin1String("mp3"), Qt::CaseInsensitive))
        return {};
    const QString id = extractId(clipboardText);
    return id == currentId ? QString() : id;
}
