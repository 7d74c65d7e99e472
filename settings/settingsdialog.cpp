// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settings/settingsdialog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

SettingsDialog::SettingsDialog(QWidget *parent)
    : QDialog(parent)
{
    ui.setupUi(this);
    connect(ui.okButton, &QPushButton::clicked, this, &SettingsDialog::on_bOk_clicked);
    connect(ui.cancelButton, &QPushButton::clicked, this, &SettingsDialog::on_bCancel_clicked);
    connect(
        ui.cbOnlinePeriod, &QCheckBox::stateChanged, this, &SettingsDialog::onOnlinePeriodCheck);
    connect(ui.cbUseInfo, &QCheckBox::stateChanged, this, &SettingsDialog::onUseServerInfo);
    connect(ui.cbUseOwnLogin, &QCheckBox::stateChanged, this, &SettingsDialog::onUseOwnLogin);
    resize(minimumSizeHint());
}

int SettingsDialog::runDialog()
{
    dialogResult = 1;
    setWindowFlag(Qt::WindowStaysOnTopHint, ui.cbModal->isChecked());
    exec();
    return dialogResult;
}

void SettingsDialog::on_bOk_clicked()
{
    dialogResult = 1;
    close();
}

void SettingsDialog::on_bCancel_clicked()
{
    dialogResult = 0;
    close();
}

void SettingsDialog::onOnlinePeriodCheck(int)
{
    ui.sbOnlinePeriod->setEnabled(ui.cbOnlinePeriod->isChecked());
}

void SettingsDialog::onUseServerInfo(int)
{
    const bool useInfo = ui.cbUseInfo->isChecked();
    ui.cbUseOwnLogin->setEnabled(useInfo);
    enableLoginFields(useInfo);
}

void SettingsDialog::onUseOwnLogin(int)
{
    enableLoginFields(ui.cbUseOwnLogin->isChecked());
}

// The info and own-login rules each set these from their own box alone; they do not
// combine, so whichever box changed last decides.
void SettingsDialog::enableLoginFields(bool enabled)
{
    ui.leEmail->setEnabled(enabled);
    ui.lePass->setEnabled(enabled);
    ui.cbStorePass->setEnabled(enabled);
    ui.cbOnlinePeriod->setEnabled(enabled);
    ui.sbOnlinePeriod->setEnabled(enabled && ui.cbOnlinePeriod->isChecked());
}
