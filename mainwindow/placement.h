// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringView>

// Keeps a window's stored edge on the desktop. Only the left (top) edge is compared with
// the area's width (height), and the lower bound is 0, not the area's own left or top.
constexpr int clampEdge(int edge, int areaExtent, int windowExtent)
{
    if (edge < 0)
        return 0;
    if (edge > areaExtent)
        return areaExtent - windowExtent;
    return edge;
}

inline QPoint clampToArea(QPoint pos, const QRect &area, QSize window)
{
    return { clampEdge(pos.x(), area.width(), window.width()),
        clampEdge(pos.y(), area.height(), window.height()) };
}

// The middle of the area by its width and height alone; its left and top are not added.
inline QPoint centredInArea(const QRect &area, QSize window)
{
    return { area.width() / 2 - window.width() / 2, area.height() / 2 - window.height() / 2 };
}

// Where a window goes when its size changes: a window that stood wholly left of (above) its
// neighbour grows away from it, keeping its right (bottom) edge; one that stood inside the
// area stays inside; and should it now cover a neighbour it did not cover before, it moves
// beside the neighbour where the area has room, its own side first. A null neighbour is none.
QPoint placeResized(const QRect &before, QSize size, const QRect &neighbour, const QRect &area);

// False for the platforms whose windows' positions are the window system's secret (Qt's
// "wayland" and its variants): a program there can neither place a window nor learn where it
// is, so no position it holds is worth keeping.
bool platformReportsPositions(QStringView platformName);
