// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "userinfo/userinfoform.h"

#include "mainwindow/spokentip.h"
#include "resources/palette.h"
#include "resources/picture.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>

namespace {

QPushButton *squareButton(QWidget *parent, const char *name, const char *icon)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    button->setMinimumSize(30, 30);
    button->setMaximumSize(30, 30);
    button->setIcon(loadIcon(QLatin1String(icon)));
    button->setIconSize(QSize(20, 20));
    return button;
}

QLabel *panelLabel(QWidget *parent, const char *name, Qt::Alignment alignment)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    label->setFrameShape(QFrame::StyledPanel);
    label->setAlignment(alignment);
    label->setWordWrap(true);
    return label;
}

} // namespace

namespace Ui {

void UserInfoForm::setupUi(QWidget *window)
{
    if (window->objectName().isEmpty())
        window->setObjectName(QStringLiteral("UserInfoForm"));
    window->resize(100, 108);
    window->setMinimumSize(100, 100);
    window->setWindowIcon(loadIcon(QStringLiteral(":/images/vkicon.png")));
    window->setPalette(whitePalette(window->palette()));

    gridLayout = new QGridLayout(window);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(2);
    gridLayout->setContentsMargins(2, 2, 2, 2);

    lName = panelLabel(window, "lName", Qt::AlignLeft | Qt::AlignVCenter);
    gridLayout->addWidget(lName, 0, 0);
    lPix = panelLabel(window, "lPix", Qt::AlignLeft | Qt::AlignHCenter | Qt::AlignVCenter);
    gridLayout->addWidget(lPix, 1, 0);
    gridLayout->addItem(
        new QSpacerItem(20, 16, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 0);

    frame = new QFrame(window);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Plain);
    hboxLayout = new QHBoxLayout(frame);
    hboxLayout->setObjectName(QStringLiteral("hboxLayout"));
    hboxLayout->setSpacing(2);
    hboxLayout->setContentsMargins(2, 2, 2, 2);
    bClose = squareButton(frame, "bClose", ":/images/btn_close.png");
    hboxLayout->addWidget(bClose);
    hboxLayout->addItem(new QSpacerItem(16, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    bStatus = squareButton(frame, "bStatus", ":/images/btn_status.png");
    hboxLayout->addWidget(bStatus);
    bRefresh = squareButton(frame, "bRefresh", ":/images/btn_refresh.png");
    hboxLayout->addWidget(bRefresh);
    gridLayout->addWidget(frame, 3, 0);

    retranslateUi(window);
}

void UserInfoForm::retranslateUi(QWidget *window)
{
    window->setWindowTitle(QCoreApplication::translate("UserInfoForm", "User"));
    setSpokenToolTip(bClose, QCoreApplication::translate("UserInfoForm", "Close"));
    setSpokenToolTip(bStatus, QCoreApplication::translate("UserInfoForm", "Update online status"));
    setSpokenToolTip(bRefresh, QCoreApplication::translate("UserInfoForm", "Update user info"));
    // The text beside it is read as it stands: ID, name and state.
    lPix->setAccessibleName(QCoreApplication::translate("UserInfoForm", "User's photo"));
}

} // namespace Ui
