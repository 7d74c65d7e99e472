// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "mainwindow/quorvelform.h"

#include "mainwindow/idlineedit.h"
#include "mainwindow/spokentip.h"
#include "resources/palette.h"
#include "resources/picture.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

namespace {

QPalette greenPalette(QPalette palette)
{
    for (QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive }) {
        palette.setColor(group, QPalette::Text, QColor(0, 170, 0));
        palette.setColor(group, QPalette::ButtonText, QColor(0, 122, 0));
    }
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(112, 111, 113));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(112, 111, 113));
    return palette;
}

void fixSize(QWidget *widget, const QRect &geometry)
{
    widget->setGeometry(geometry);
    widget->setMinimumSize(geometry.size());
    widget->setMaximumSize(geometry.size());
    widget->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QPushButton *iconButton(
    QWidget *parent, const char *name, const QRect &geometry, const char *icon, QSize iconSize)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    fixSize(button, geometry);
    button->setIcon(loadIcon(QLatin1String(icon)));
    button->setIconSize(iconSize);
    return button;
}

QPushButton *smallButton(
    QWidget *parent, const char *name, int x, int y, const char *icon, bool enabled)
{
    QPushButton *button = iconButton(parent, name, QRect(x, y, 24, 24), icon, QSize(20, 20));
    button->setEnabled(enabled);
    return button;
}

QPushButton *titleButton(QWidget *parent, const char *name, int x, const char *icon)
{
    QPushButton *button = iconButton(parent, name, QRect(x, 5, 30, 31), icon, QSize(30, 31));
    button->setFlat(true);
    return button;
}

void makeGreen(QPushButton *button)
{
    button->setPalette(greenPalette(button->palette()));
    QFont font(QStringLiteral("Verdana"), 12);
    font.setBold(true);
    button->setFont(font);
    button->setAutoFillBackground(true);
}

QToolButton *linkButton(QWidget *parent, const char *name, int x, const char *icon, QSize iconSize)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(x, 95, 51, 51);
    button->setIcon(loadIcon(QLatin1String(icon)));
    button->setIconSize(iconSize);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    return button;
}

} // namespace

namespace Ui {

void quorvelClass::setupUi(QMainWindow *window)
{
    if (window->objectName().isEmpty())
        window->setObjectName(QStringLiteral("quorvelClass"));
    window->setWindowModality(Qt::WindowModal);
    window->resize(293, 337);
    window->setMinimumSize(293, 337);
    window->setMaximumSize(293, 337);
    window->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    window->setPalette(whitePalette(window->palette(), true));
    window->setWindowIcon(loadIcon(QStringLiteral(":/images/vkicon.png")));

    centralWidget = new QWidget(window);
    centralWidget->setObjectName(QStringLiteral("centralWidget"));

    lBack = new QLabel(centralWidget);
    lBack->setObjectName(QStringLiteral("lBack"));
    lBack->setGeometry(0, 0, 293, 337);
    lBack->setPixmap(loadPicture(QStringLiteral(":/images/vkframe.png")));

    createIdRow();
    createTopButtons();
    createLinkButtons();
    createFavourites();

    window->setCentralWidget(centralWidget);
    retranslateUi(window);
    setTabOrder(window);
    QMetaObject::connectSlotsByName(window);
}

void quorvelClass::createIdRow()
{
    label_2 = new QLabel(centralWidget);
    label_2->setObjectName(QStringLiteral("label_2"));
    label_2->setGeometry(8, 50, 184, 16);

    leID = new IdLineEdit(centralWidget);
    leID->setObjectName(QStringLiteral("leID"));
    leID->setGeometry(7, 70, 280, 20);
    // The label names the field for a screen reader.
    label_2->setBuddy(leID);
}

void quorvelClass::createTopButtons()
{
    bSettings = titleButton(centralWidget, "bSettings", 186, ":/images/btn_config.png");
    bMinimize = titleButton(centralWidget, "bMinimize", 222, ":/images/btn_min.png");
    bClose = titleButton(centralWidget, "bClose", 258, ":/images/btn_close.png");
    bAbout = titleButton(centralWidget, "bAbout", 151, ":/images/btn_about.png");

    bAddFav = smallButton(centralWidget, "bAddFav", 235, 44, ":/images/btn_plus.png", false);
    makeGreen(bAddFav);
    bOpenInfo = smallButton(centralWidget, "bOpenInfo", 207, 44, ":/images/btn_info.png", true);
    bDeleteFav = smallButton(centralWidget, "bDeleteFav", 263, 44, ":/images/btn_minus.png", false);
    makeGreen(bDeleteFav);
}

void quorvelClass::createLinkButtons()
{
    tbPhoto = linkButton(centralWidget, "tbPhoto", 7, ":/images/btn_photo.png", QSize(48, 48));
    tbPhotoWith
        = linkButton(centralWidget, "tbPhotoWith", 64, ":/images/btn_photowith.png", QSize(46, 48));
    tbNotes = linkButton(centralWidget, "tbNotes", 121, ":/images/btn_notes.png", QSize(48, 48));
    tbQuestions = linkButton(
        centralWidget, "tbQuestions", 179, ":/images/btn_questions.png", QSize(48, 48));
    tbFriends
        = linkButton(centralWidget, "tbFriends", 236, ":/images/btn_friends.png", QSize(48, 48));
}

void quorvelClass::createFavourites()
{
    twFav = new QTreeWidget(centralWidget);
    twFav->setObjectName(QStringLiteral("twFav"));
    twFav->setGeometry(8, 177, 278, 151);
    twFav->setSelectionMode(QAbstractItemView::SingleSelection);
    twFav->setRootIsDecorated(false);
    twFav->setItemsExpandable(false);
    // Every row is one line: the view need not measure thousands of them one by one.
    twFav->setUniformRowHeights(true);
    twFav->setColumnCount(3);

    bFunc = smallButton(centralWidget, "bFunc", 179, 44, ":/images/btn_func.png", true);
    bFunc->setCheckable(true);
    bFavNew = smallButton(centralWidget, "bFavNew", 8, 150, ":/images/btn_new.png", false);
    bFavLoad = smallButton(centralWidget, "bFavLoad", 35, 150, ":/images/btn_load.png", true);
    bFavSave = smallButton(centralWidget, "bFavSave", 62, 150, ":/images/btn_save.png", false);
    bFavPlus = smallButton(centralWidget, "bFavPlus", 107, 150, ":/images/btn_plus.png", false);
    bFavUp = smallButton(centralWidget, "bFavUp", 134, 150, ":/images/btn_up.png", false);
    bFavDown = smallButton(centralWidget, "bFavDown", 162, 150, ":/images/btn_down.png", false);
    bFavMinus = smallButton(centralWidget, "bFavMinus", 190, 150, ":/images/btn_minus.png", false);
    bFavRefresh
        = smallButton(centralWidget, "bFavRefresh", 235, 150, ":/images/btn_refresh.png", false);
    bFavStatus
        = smallButton(centralWidget, "bFavStatus", 263, 150, ":/images/btn_status.png", false);
}

void quorvelClass::setTabOrder(QMainWindow *window)
{
    const QWidget *chain[] = { leID, bAbout, bSettings, bMinimize, bClose, bFunc, bOpenInfo,
        bAddFav, bDeleteFav, tbPhoto, tbPhotoWith, tbNotes, tbQuestions, tbFriends, bFavNew,
        bFavLoad, bFavSave, bFavPlus, bFavUp, bFavDown, bFavMinus, bFavRefresh, bFavStatus, twFav };
    for (size_t i = 1; i < std::size(chain); ++i)
        window->setTabOrder(const_cast<QWidget *>(chain[i - 1]), const_cast<QWidget *>(chain[i]));
}

void quorvelClass::retranslateUi(QMainWindow *window)
{
    window->setWindowTitle(QString());
    lBack->setText(QString());
    label_2->setText(QCoreApplication::translate("quorvelClass", "User ID"));
    leID->setToolTip(QCoreApplication::translate("quorvelClass", "Insert user ID here"));
    setSpokenToolTip(bSettings, QCoreApplication::translate("quorvelClass", "Preferences"));
    setSpokenToolTip(bMinimize, QCoreApplication::translate("quorvelClass", "Minimize"));
    setSpokenToolTip(bClose, QCoreApplication::translate("quorvelClass", "Close/Minimize"));
    setSpokenToolTip(bAbout, QCoreApplication::translate("quorvelClass", "About"));
    setSpokenToolTip(
        bAddFav, QCoreApplication::translate("quorvelClass", "Add user to the favorite list"));
    setSpokenToolTip(
        bOpenInfo, QCoreApplication::translate("quorvelClass", "Open/close user info window"));
    setSpokenToolTip(bDeleteFav,
        QCoreApplication::translate("quorvelClass", "Remove user from the favorite list"));
    QTreeWidgetItem *header = twFav->headerItem();
    header->setText(0, QCoreApplication::translate("quorvelClass", "№"));
    header->setText(1, QCoreApplication::translate("quorvelClass", "ID"));
    header->setText(2, QCoreApplication::translate("quorvelClass", "Name"));
    twFav->setAccessibleName(QCoreApplication::translate("quorvelClass", "Favorite users"));
    setSpokenToolTip(
        bFunc, QCoreApplication::translate("quorvelClass", "Change \"links buttons\" function"));
    setSpokenToolTip(
        bFavNew, QCoreApplication::translate("quorvelClass", "Clear favorite users list"));
    setSpokenToolTip(
        bFavLoad, QCoreApplication::translate("quorvelClass", "Load favorite users list"));
    setSpokenToolTip(
        bFavSave, QCoreApplication::translate("quorvelClass", "Save favorite users list"));
    setSpokenToolTip(
        bFavPlus, QCoreApplication::translate("quorvelClass", "Add user to the favorite list"));
    setSpokenToolTip(
        bFavUp, QCoreApplication::translate("quorvelClass", "Move user's position up"));
    setSpokenToolTip(
        bFavDown, QCoreApplication::translate("quorvelClass", "Move user's position down"));
    setSpokenToolTip(bFavMinus,
        QCoreApplication::translate("quorvelClass", "Remove user from the favorite list"));
    setSpokenToolTip(bFavRefresh,
        QCoreApplication::translate("quorvelClass", "Reload user info from the server"));
    setSpokenToolTip(
        bFavStatus, QCoreApplication::translate("quorvelClass", "Get user online status"));
}

} // namespace Ui
