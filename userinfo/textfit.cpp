// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "userinfo/textfit.h"

#include <QFont>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <QTextLayout>

FittedText fitLines(
    const QString &text, const QFont &font, qreal firstWidth, qreal width, int maxLines)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    FittedText fitted;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        const qreal lineWidth = fitted.lines.isEmpty() ? firstWidth : width;
        line.setLineWidth(lineWidth);
        if (fitted.lines.size() + 1 == maxLines) {
            const QString rest = text.mid(line.textStart());
            const QString shown = QFontMetricsF(font).elidedText(rest, Qt::ElideRight, lineWidth);
            fitted.lines << shown;
            fitted.elided = shown != rest;
            break;
        }
        fitted.lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return fitted;
}

qreal lastLineWidth(const QString &html, const QFont &font)
{
    static const QRegularExpression lineBreak(QStringLiteral("[\\n\\x{2028}\\x{2029}]"));
    const QString plain = QTextDocumentFragment::fromHtml(html).toPlainText();
    return QFontMetricsF(font).horizontalAdvance(plain.section(lineBreak, -1));
}
