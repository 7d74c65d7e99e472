// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPoint>

class QEvent;

// A frameless window dragged by its background: the stored position and the drag state.
struct WindowDrag {
    int &posX;
    int &posY;
    QPoint &lastMousePos;
    bool &dragging;
};

enum class DragResult { PassOn, Consumed, Moved };

// One mouse event of a drag: a left press starts it, a left release ends it, a move while
// dragging shifts the position by the mouse's travel. Every press, release and move is
// consumed; other events, double clicks among them, are passed on.
DragResult applyDragEvent(const QEvent *event, WindowDrag drag);
