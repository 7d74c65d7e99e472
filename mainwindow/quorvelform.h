// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "mainwindow/idlineedit.h"

class QLabel;
class QMainWindow;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QWidget;

namespace Ui {

// The main window's form: builds the widgets and sets their texts.
class quorvelClass {
public:
    QWidget *centralWidget = nullptr;
    QLabel *lBack = nullptr;
    QLabel *label_2 = nullptr;
    IdLineEdit *leID = nullptr;
    QPushButton *bSettings = nullptr;
    QPushButton *bMinimize = nullptr;
    QPushButton *bClose = nullptr;
    QPushButton *bAbout = nullptr;
    QPushButton *bAddFav = nullptr;
    QPushButton *bOpenInfo = nullptr;
    QPushButton *bDeleteFav = nullptr;
    QToolButton *tbPhoto = nullptr;
    QToolButton *tbPhotoWith = nullptr;
    QToolButton *tbNotes = nullptr;
    QToolButton *tbQuestions = nullptr;
    QToolButton *tbFriends = nullptr;
    QTreeWidget *twFav = nullptr;
    QPushButton *bFunc = nullptr;
    QPushButton *bFavNew = nullptr;
    QPushButton *bFavLoad = nullptr;
    QPushButton *bFavSave = nullptr;
    QPushButton *bFavPlus = nullptr;
    QPushButton *bFavUp = nullptr;
    QPushButton *bFavDown = nullptr;
    QPushButton *bFavMinus = nullptr;
    QPushButton *bFavRefresh = nullptr;
    QPushButton *bFavStatus = nullptr;

    void setupUi(QMainWindow *window);
    void retranslateUi(QMainWindow *window);

private:
    void createTopButtons();
    void createIdRow();
    void createLinkButtons();
    void createFavourites();
    void setTabOrder(QMainWindow *window);
};

} // namespace Ui
