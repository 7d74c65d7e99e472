// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

// Moving the preferences between the settings store and the windows.
#include "mainwindow/dragfilter.h"
#include "mainwindow/quorvel.h"
#include "settings/settingsdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTreeWidget>

void quorvel::loadSettings()
{
    const auto store = openSettingsStore();
    prefs = loadPreferences(*store);
    posX = prefs.x;
    posY = prefs.y;
    userInfo.posX = prefs.infoX;
    userInfo.posY = prefs.infoY;
    updatePos();
    userInfo.updateUserPos();
    ui.bOpenInfo->setEnabled(prefs.useInfo);

    if (const auto points = favouritesPointSize(*store)) {
        QFont font = ui.twFav->font();
        font.setPointSizeF(*points);
        ui.twFav->setFont(font);
        for (int column = 0; column < 3; ++column)
            ui.twFav->headerItem()->setFont(column, font);
    }
}

void quorvel::saveSettings()
{
    // Where the window system keeps positions to itself, the stored ones stay as they were.
    if (windowPositionsKnown()) {
        prefs.x = posX;
        prefs.y = posY;
        prefs.infoX = userInfo.posX;
        prefs.infoY = userInfo.posY;
    }
    const auto store = openSettingsStore();
    savePreferences(*store, prefs);
}

void quorvel::showSettings()
{
    if (!settings) {
        settings = new SettingsDialog;
        settings->setAttribute(Qt::WA_QuitOnClose, false);
    }
    Ui::SettingsForm &form = settings->ui;
    form.cbClipboard->setChecked(prefs.watchClipboard);
    form.cbTray->setChecked(prefs.hideOnClose);
    form.cbModal->setChecked(prefs.alwaysTop);
    form.cbUseInfo->setChecked(prefs.useInfo);
    form.cbOnlinePeriod->setChecked(prefs.checkOnlineStatus);
    form.sbOnlinePeriod->setValue(int(prefs.onlineStatusPeriod));
    form.cbUseOwnLogin->setChecked(prefs.ownLogin);
    form.cbStorePass->setChecked(prefs.storePass);
    form.leEmail->setText(prefs.userLogin);
    form.lePass->setText(prefs.userPassword);
    form.cmbLang->setCurrentIndex(int(prefs.language));
    if (settings->runDialog() == 0)
        return;

    prefs.watchClipboard = form.cbClipboard->isChecked();
    prefs.hideOnClose = form.cbTray->isChecked();
    prefs.alwaysTop = form.cbModal->isChecked();
    prefs.useInfo = form.cbUseInfo->isChecked();
    ui.bOpenInfo->setEnabled(prefs.useInfo);
    prefs.checkOnlineStatus = form.cbOnlinePeriod->isChecked();
    prefs.onlineStatusPeriod = uint(form.sbOnlinePeriod->value());
    prefs.ownLogin = prefs.useInfo && form.cbUseOwnLogin->isChecked();
    prefs.userLogin = form.leEmail->text();
    prefs.userPassword = form.lePass->text();
    prefs.storePass = form.cbStorePass->isChecked();
    passLoginToUserInfo();
    // An index the list does not have keeps the language as it was.
    if (form.cmbLang->currentIndex() >= 0)
        prefs.language = uint(form.cmbLang->currentIndex());

    if (isVisible()) {
        hide();
        applyStayOnTop(this);
        showNormal();
    }
    if (userInfo.isVisible()) {
        userInfo.hide();
        applyStayOnTop(&userInfo);
        if (prefs.useInfo)
            userInfo.showNormal();
        prefs.infoVisible = prefs.useInfo;
    }
    saveSettings();
}
