// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settings/settingsdialog.h"

#include <QCheckBox>
#include <QLabel>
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
    connect(ui.leEmail, &QLineEdit::textChanged, this, &SettingsDialog::showLoginNote);
    showLoginNote();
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
    // The check works with either source: only lookups being off stops it.
    ui.cbOnlinePeriod->setEnabled(useInfo);
    ui.sbOnlinePeriod->setEnabled(useInfo && ui.cbOnlinePeriod->isChecked());
    showLoginNote();
}

void SettingsDialog::onUseOwnLogin(int)
{
    enableLoginFields(ui.cbUseOwnLogin->isChecked());
    showLoginNote();
}

// The info and own-login rules each set these from their own box alone; they do not
// combine, so whichever box changed last decides.
void SettingsDialog::enableLoginFields(bool enabled)
{
    ui.leEmail->setEnabled(enabled);
    ui.lePass->setEnabled(enabled);
    ui.cbStorePass->setEnabled(enabled);
}

void SettingsDialog::showLoginNote()
{
    // Own login without an e-mail logs in nowhere: lookups go to the info server.
    ui.lNoLogin->setVisible(ui.cbUseInfo->isChecked() && ui.cbUseOwnLogin->isChecked()
        && ui.leEmail->text().trimmed().isEmpty());
}
