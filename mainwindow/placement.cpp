// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "mainwindow/placement.h"

#include <QList>

namespace {

QRect keptInside(QRect rect, const QRect &area)
{
    if (rect.right() > area.right())
        rect.moveRight(area.right());
    if (rect.bottom() > area.bottom())
        rect.moveBottom(area.bottom());
    if (rect.left() < area.left())
        rect.moveLeft(area.left());
    if (rect.top() < area.top())
        rect.moveTop(area.top());
    return rect;
}

enum class Side { Left, Right, Above, Below };

QRect besideNeighbour(QRect rect, const QRect &neighbour, Side side)
{
    switch (side) {
    case Side::Left:
        rect.moveRight(neighbour.left() - 1);
        break;
    case Side::Right:
        rect.moveLeft(neighbour.right() + 1);
        break;
    case Side::Above:
        rect.moveBottom(neighbour.top() - 1);
        break;
    case Side::Below:
        rect.moveTop(neighbour.bottom() + 1);
        break;
    }
    return rect;
}

} // namespace

QPoint placeResized(const QRect &before, QSize size, const QRect &neighbour, const QRect &area)
{
    QRect rect(before.topLeft(), size);
    // One that stood partly outside, as a stored position may, is left where it is.
    const bool inside = area.contains(before);
    if (neighbour.isNull())
        return inside ? keptInside(rect, area).topLeft() : rect.topLeft();

    QList<Side> sides;
    if (before.right() < neighbour.left()) {
        rect.moveRight(before.right());
        sides << Side::Left;
    } else if (before.left() > neighbour.right()) {
        sides << Side::Right;
    }
    if (before.bottom() < neighbour.top()) {
        rect.moveBottom(before.bottom());
        sides << Side::Above;
    } else if (before.top() > neighbour.bottom()) {
        sides << Side::Below;
    }
    if (inside)
        rect = keptInside(rect, area);
    if (!rect.intersects(neighbour) || before.intersects(neighbour))
        return rect.topLeft();

    for (Side side : { Side::Left, Side::Right, Side::Above, Side::Below })
        if (!sides.contains(side))
            sides << side;
    for (Side side : sides) {
        const QRect moved = besideNeighbour(rect, neighbour, side);
        if (area.contains(moved))
            return moved.topLeft();
    }
    return rect.topLeft();
}

bool platformReportsPositions(QStringView platformName)
{
    return !platformName.startsWith(u"wayland", Qt::CaseInsensitive);
}
