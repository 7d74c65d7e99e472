// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "mainwindow/dragfilter.h"

DragFilter::DragFilter(WindowDrag drag, std::function<void()> moved, QObject *parent)
    : QObject(parent)
    , drag(drag)
    , moved(std::move(moved))
{
}

bool DragFilter::eventFilter(QObject *watched, QEvent *event)
{
    const DragResult result = applyDragEvent(event, drag);
    if (result == DragResult::Moved)
        moved();
    return result != DragResult::PassOn || QObject::eventFilter(watched, event);
}
