// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace Ui {

// The user info window's form.
class UserInfoForm {
public:
    QGridLayout *gridLayout = nullptr;
    QLabel *lName = nullptr;
    QLabel *lPix = nullptr;
    QFrame *frame = nullptr;
    QHBoxLayout *hboxLayout = nullptr;
    QPushButton *bClose = nullptr;
    QPushButton *bStatus = nullptr;
    QPushButton *bRefresh = nullptr;

    void setupUi(QWidget *window);
    void retranslateUi(QWidget *window);
};

} // namespace Ui
