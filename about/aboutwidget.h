// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "about/aboutform.h"

#include <QWidget>

// The about box: frameless, on top, closed by its own button. The main window places it.
class AboutWidget final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AboutWidget)

public:
    explicit AboutWidget(QWidget *parent = nullptr, Qt::WindowFlags flags = {});

public slots:
    void on_bClose_clicked();

private:
    Ui::AboutForm ui;
};
