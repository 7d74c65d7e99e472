// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "settings/settingsform.h"

#include <QDialog>

// The preferences dialog. It holds no settings: the main window fills `ui`, calls
// runDialog() and, when that returns 1, reads `ui` back.
class SettingsDialog final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettingsDialog)

public:
    explicit SettingsDialog(QWidget *parent = nullptr);

    // Runs the dialog modally, on top of other windows while cbModal is checked.
    // Returns 0 when the user pressed Cancel, 1 for every other ending (OK, Escape,
    // the window's close control).
    int runDialog();

    Ui::SettingsForm ui;

public slots:
    void on_bOk_clicked();
    void on_bCancel_clicked();
    void onOnlinePeriodCheck(int);
    void onUseServerInfo(int);
    void onUseOwnLogin(int);

private:
    void enableLoginFields(bool enabled);
    void showLoginNote();

    int dialogResult = 1;
};
