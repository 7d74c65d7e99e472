// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "favourites/columnfit.h"

#include <QFontMetricsF>
#include <QHeaderView>
#include <QTreeWidget>

#include <algorithm>
#include <array>
#include <vector>

namespace {

// More than the estimate can get wrong by kerning, few enough to stay cheap.
constexpr std::size_t measuredRows = 8;

} // namespace

void fitColumnToText(QTreeWidget *tree, int column)
{
    const QFontMetricsF metrics(tree->font());
    std::array<qreal, 128> asciiAdvance;
    asciiAdvance.fill(-1);
    const auto advance = [&](QChar c) {
        if (c.unicode() >= asciiAdvance.size())
            return metrics.horizontalAdvance(c);
        qreal &known = asciiAdvance[c.unicode()];
        if (known < 0)
            known = metrics.horizontalAdvance(c);
        return known;
    };

    struct Row {
        qreal estimate;
        int row;
    };
    std::vector<Row> widest;
    widest.reserve(measuredRows + 1);
    const auto narrower = [](const Row &a, const Row &b) { return a.estimate > b.estimate; };
    const int rows = tree->topLevelItemCount();
    for (int row = 0; row < rows; ++row) {
        const QString text = tree->topLevelItem(row)->text(column);
        qreal estimate = 0;
        for (const QChar c : text)
            estimate += advance(c);
        if (widest.size() == measuredRows && estimate <= widest.front().estimate)
            continue;
        // A min-heap on the estimate: its front is the narrowest row kept.
        widest.push_back({ estimate, row });
        std::push_heap(widest.begin(), widest.end(), narrower);
        if (widest.size() > measuredRows) {
            std::pop_heap(widest.begin(), widest.end(), narrower);
            widest.pop_back();
        }
    }

    int contents = 0;
    const QAbstractItemModel *model = tree->model();
    for (const Row &candidate : widest)
        contents = std::max(
            contents, tree->sizeHintForIndex(model->index(candidate.row, column)).width());
    QHeaderView *header = tree->header();
    const int headerWidth = header->isHidden() ? 0 : header->sectionSizeHint(column);
    header->resizeSection(column, std::max(contents, headerWidth));
}
