// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "mainwindow/dragfilter.h"

#include "mainwindow/placement.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace {
std::optional<bool> positionsKnownOverride;
} // namespace

bool windowPositionsKnown()
{
    if (positionsKnownOverride)
        return *positionsKnownOverride;
    return platformReportsPositions(QGuiApplication::platformName());
}

void setWindowPositionsKnown(std::optional<bool> known)
{
    positionsKnownOverride = known;
}

DragFilter::DragFilter(QWidget *window, WindowDrag drag, std::function<void()> moved,
    std::function<void(QPoint)> followed, QObject *parent)
    : QObject(parent)
    , window(window)
    , drag(drag)
    , moved(std::move(moved))
    , followed(std::move(followed))
{
}

bool DragFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (systemMoving) {
        switch (event->type()) {
        case QEvent::Move:
            if (watched == window)
                followSystemMove();
            return QObject::eventFilter(watched, event);
        case QEvent::MouseMove:
            // The system keeps the mouse while it moves the window: a move with no button
            // held, a press or a release means it has let go.
            if (static_cast<const QMouseEvent *>(event)->buttons() != Qt::NoButton)
                return true;
            endSystemMove();
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::Enter:
            endSystemMove();
            break;
        default:
            break;
        }
    }
    if (startSystemMove(event))
        return true;
    const DragResult result = applyDragEvent(event, drag);
    if (result == DragResult::Moved)
        moved();
    return result != DragResult::PassOn || QObject::eventFilter(watched, event);
}

bool DragFilter::startSystemMove(const QEvent *event)
{
    if (event->type() != QEvent::MouseButtonPress
        || static_cast<const QMouseEvent *>(event)->button() != Qt::LeftButton)
        return false;
    QWindow *handle = window->windowHandle();
    if (!handle || !handle->startSystemMove())
        return false;
    drag.dragging = false;
    systemMoving = true;
    return true;
}

void DragFilter::followSystemMove()
{
    if (!windowPositionsKnown())
        return;
    const QPoint now = window->pos();
    const QPoint offset = now - QPoint(drag.posX, drag.posY);
    drag.posX = now.x();
    drag.posY = now.y();
    if (followed && !offset.isNull())
        followed(offset);
}

void DragFilter::endSystemMove()
{
    systemMoving = false;
    if (!windowPositionsKnown())
        return;
    followSystemMove();
    // The window system may have let the window go past the desktop's edge: it comes back as
    // after a drag of our own, and the windows that follow it with it.
    drag.dragging = true;
    moved();
    drag.dragging = false;
}
