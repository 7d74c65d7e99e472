// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "mainwindow/windowdrag.h"

#include <QObject>

#include <functional>

// Drags a frameless window by the widgets it is installed on: it is given the window's
// position and drag state, and what to call once the window has moved.
class DragFilter final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DragFilter)

public:
    DragFilter(WindowDrag drag, std::function<void()> moved, QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WindowDrag drag;
    std::function<void()> moved;
};
