// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "mainwindow/windowdrag.h"

#include <QObject>

#include <functional>
#include <optional>

class QWidget;

// Whether the window system tells where windows are and lets a program place them: not so on
// native Wayland, where what Qt reports as a position is none of the system's.
bool windowPositionsKnown();
// Tests pretend either way; no value gives the platform's own answer.
void setWindowPositionsKnown(std::optional<bool> known);

// Drags a frameless window by the widgets it is installed on (the window itself among them):
// it is given the window, its position and drag state, and what to call once the window has
// moved (the caller keeps it on the desktop). A left press hands the drag to the window system
// where it can take it (Wayland, and X11 window managers through _NET_WM_MOVERESIZE); the
// system then moves the window, and where positions are known they are followed as it goes
// (followed is given each step's offset) and kept on the desktop once the drag ends.
// Elsewhere, and where the system declines, the mouse's travel moves the window.
class DragFilter final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DragFilter)

public:
    DragFilter(QWidget *window, WindowDrag drag, std::function<void()> moved,
        std::function<void(QPoint)> followed = {}, QObject *parent = nullptr);

    bool isSystemMoving() const { return systemMoving; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool startSystemMove(const QEvent *event);
    void followSystemMove();
    void endSystemMove();

    QWidget *window;
    WindowDrag drag;
    std::function<void()> moved;
    std::function<void(QPoint)> followed;
    bool systemMoving = false;
};
