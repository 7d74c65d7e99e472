// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QStringList>

class QFont;

struct FittedText {
    QStringList lines;
    // Part of the text did not fit and the last line ends in an ellipsis.
    bool elided = false;
};

// Breaks a text into at most maxLines lines of a label: the first line is firstWidth wide
// (a caption stands before it), the others width wide. A word longer than a line is broken
// inside it; what does not fit in the last line ends in an ellipsis.
FittedText fitLines(
    const QString &text, const QFont &font, qreal firstWidth, qreal width, int maxLines);

// The width of the plain text after the last line break of a piece of rich text.
qreal lastLineWidth(const QString &html, const QFont &font);
