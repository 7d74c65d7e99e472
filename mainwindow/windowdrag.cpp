// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "mainwindow/windowdrag.h"

#include <QMouseEvent>

DragResult applyDragEvent(const QEvent *event, WindowDrag drag)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<const QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            drag.dragging = true;
            drag.lastMousePos = mouse->globalPosition().toPoint();
        }
        return DragResult::Consumed;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<const QMouseEvent *>(event)->button() == Qt::LeftButton)
            drag.dragging = false;
        return DragResult::Consumed;
    case QEvent::MouseMove: {
        if (!drag.dragging)
            return DragResult::Consumed;
        const QPoint global = static_cast<const QMouseEvent *>(event)->globalPosition().toPoint();
        drag.posX += global.x() - drag.lastMousePos.x();
        drag.posY += global.y() - drag.lastMousePos.y();
        drag.lastMousePos = global;
        return DragResult::Moved;
    }
    default:
        return DragResult::PassOn;
    }
}
