// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QTreeWidget;

// Widens a column of a flat tree to its widest text and its header, as
// QTreeView::resizeColumnToContents does, without laying out every row: Qt's own measure
// costs a text layout per row, which made a long list the slowest part of start-up. Each
// row's width is estimated from its characters' advances, and only the few rows that can be
// the widest are measured for real.
void fitColumnToText(QTreeWidget *tree, int column);
