// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QLabel;
class QPushButton;
class QWidget;

namespace Ui {

// The about window's form: the splash picture with the version, links and credits over it.
class AboutForm {
public:
    QLabel *label = nullptr;
    QLabel *lVersion = nullptr;
    QLabel *label_3 = nullptr;
    QLabel *lHomeSite = nullptr;
    QLabel *label_6 = nullptr;
    QLabel *lDevContact = nullptr;
    QLabel *label_8 = nullptr;
    QLabel *lTransContact = nullptr;
    QLabel *label_9 = nullptr;
    QPushButton *bClose = nullptr;

    void setupUi(QWidget *window);
    void retranslateUi(QWidget *window);

private:
    void createTexts(QWidget *window);
    void createCloseButton(QWidget *window);
};

} // namespace Ui
