// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settings/settingsform.h"

#include "resources/palette.h"
#include "resources/picture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

template<typename Widget> Widget *named(QWidget *parent, const char *name)
{
    auto *widget = new Widget(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

template<typename Layout> Layout *namedLayout(const char *name)
{
    auto *layout = new Layout;
    layout->setObjectName(QLatin1String(name));
    return layout;
}

QCheckBox *checkBox(QWidget *parent, const char *name, bool checked)
{
    auto *box = named<QCheckBox>(parent, name);
    box->setChecked(checked);
    return box;
}

QSpacerItem *spacer(int width, int height, QSizePolicy::Policy horizontal)
{
    return new QSpacerItem(width, height, horizontal, QSizePolicy::Minimum);
}

} // namespace

namespace Ui {

void SettingsForm::setupUi(QDialog *dialog)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("SettingsForm"));
    dialog->resize(410, 372);
    dialog->setMinimumSize(410, 359);
    dialog->setMaximumSize(1024, 768);
    dialog->setWindowIcon(loadIcon(QStringLiteral(":/images/vkicon.png")));
    dialog->setPalette(whitePalette(dialog->palette()));
    dialog->setModal(true);

    gridLayout = new QGridLayout(dialog);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    createCommonSettings(dialog);
    createNetworkSettings(dialog);
    createButtons(dialog);

    retranslateUi(dialog);
    QObject::connect(okButton, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancelButton, &QPushButton::clicked, dialog, &QDialog::reject);
    // No connectSlotsByName: the dialog's on_bOk_clicked and on_bCancel_clicked name no
    // widget, so it would wire nothing and only warn.
    setTabOrder(dialog);
}

void SettingsForm::createCommonSettings(QDialog *dialog)
{
    groupBox_2 = named<QGroupBox>(dialog, "groupBox_2");
    gridLayout1 = new QGridLayout(groupBox_2);
    gridLayout1->setObjectName(QStringLiteral("gridLayout1"));
    cbClipboard = checkBox(groupBox_2, "cbClipboard", true);
    gridLayout1->addWidget(cbClipboard, 0, 0);
    cbTray = checkBox(groupBox_2, "cbTray", false);
    gridLayout1->addWidget(cbTray, 1, 0);
    cbModal = checkBox(groupBox_2, "cbModal", true);
    gridLayout1->addWidget(cbModal, 2, 0);

    hboxLayout = namedLayout<QHBoxLayout>("hboxLayout");
    hboxLayout->setSpacing(2);
    label = named<QLabel>(groupBox_2, "label");
    hboxLayout->addWidget(label);
    cmbLang = named<QComboBox>(groupBox_2, "cmbLang");
    cmbLang->addItems({ QString(), QString() });
    hboxLayout->addWidget(cmbLang);
    hboxLayout->addItem(spacer(40, 20, QSizePolicy::Expanding));
    gridLayout1->addLayout(hboxLayout, 3, 0);

    gridLayout->addWidget(groupBox_2, 0, 0, 1, 3);
}

void SettingsForm::createNetworkSettings(QDialog *dialog)
{
    groupBox = named<QGroupBox>(dialog, "groupBox");
    gridLayout2 = new QGridLayout(groupBox);
    gridLayout2->setObjectName(QStringLiteral("gridLayout2"));
    cbUseInfo = checkBox(groupBox, "cbUseInfo", true);
    gridLayout2->addWidget(cbUseInfo, 0, 0, 1, 2);
    cbUseOwnLogin = checkBox(groupBox, "cbUseOwnLogin", true);
    gridLayout2->addWidget(cbUseOwnLogin, 1, 0, 1, 2);
    gridLayout2->addItem(spacer(16, 25, QSizePolicy::Fixed), 2, 0);
    createLoginRows();
    gridLayout2->addLayout(hboxLayout1, 2, 1);
    cbStorePass = checkBox(groupBox, "cbStorePass", false);
    gridLayout2->addWidget(cbStorePass, 3, 1);

    hboxLayout2 = namedLayout<QHBoxLayout>("hboxLayout2");
    cbOnlinePeriod = checkBox(groupBox, "cbOnlinePeriod", false);
    hboxLayout2->addWidget(cbOnlinePeriod);
    sbOnlinePeriod = named<QSpinBox>(groupBox, "sbOnlinePeriod");
    sbOnlinePeriod->setEnabled(false);
    sbOnlinePeriod->setRange(1, 9999);
    sbOnlinePeriod->setValue(1);
    hboxLayout2->addWidget(sbOnlinePeriod);
    gridLayout2->addLayout(hboxLayout2, 4, 1);

    gridLayout->addWidget(groupBox, 1, 0, 1, 3);
}

void SettingsForm::createLoginRows()
{
    hboxLayout1 = namedLayout<QHBoxLayout>("hboxLayout1");
    vboxLayout = namedLayout<QVBoxLayout>("vboxLayout");
    lEmail = named<QLabel>(groupBox, "lEmail");
    vboxLayout->addWidget(lEmail);
    lPass = named<QLabel>(groupBox, "lPass");
    vboxLayout->addWidget(lPass);
    hboxLayout1->addLayout(vboxLayout);

    vboxLayout1 = namedLayout<QVBoxLayout>("vboxLayout1");
    leEmail = named<QLineEdit>(groupBox, "leEmail");
    vboxLayout1->addWidget(leEmail);
    lePass = named<QLineEdit>(groupBox, "lePass");
    lePass->setEchoMode(QLineEdit::Password);
    vboxLayout1->addWidget(lePass);
    hboxLayout1->addLayout(vboxLayout1);
    hboxLayout1->addItem(spacer(50, 25, QSizePolicy::Fixed));
}

void SettingsForm::createButtons(QDialog *dialog)
{
    cancelButton = named<QPushButton>(dialog, "cancelButton");
    cancelButton->setAutoDefault(false);
    gridLayout->addWidget(cancelButton, 2, 0);
    gridLayout->addItem(spacer(161, 25, QSizePolicy::Expanding), 2, 1);
    okButton = named<QPushButton>(dialog, "okButton");
    okButton->setAutoDefault(false);
    okButton->setDefault(true);
    gridLayout->addWidget(okButton, 2, 2);
}

// Every control in reading order; the language box and the login rows sit where they
// appear, so the keyboard never jumps past them.
void SettingsForm::setTabOrder(QDialog *dialog)
{
    // Each field is named by its label for a screen reader.
    label->setBuddy(cmbLang);
    lEmail->setBuddy(leEmail);
    lPass->setBuddy(lePass);
    QWidget *const chain[] = { cbClipboard, cbTray, cbModal, cmbLang, cbUseInfo, cbUseOwnLogin,
        leEmail, lePass, cbStorePass, cbOnlinePeriod, sbOnlinePeriod, okButton, cancelButton };
    for (size_t i = 1; i < std::size(chain); ++i)
        dialog->setTabOrder(chain[i - 1], chain[i]);
}

void SettingsForm::retranslateUi(QDialog *dialog)
{
    dialog->setWindowTitle(QCoreApplication::translate("SettingsForm", "Quorvel preferences"));
    groupBox_2->setTitle(QCoreApplication::translate("SettingsForm", "Common settings"));
    cbClipboard->setText(
        QCoreApplication::translate("SettingsForm", "Watch the clipboard for the ID"));
    cbTray->setText(
        QCoreApplication::translate("SettingsForm", "Minimize to tray on close button"));
    cbModal->setText(
        QCoreApplication::translate("SettingsForm", "Always show on top of other windows"));
    label->setText(QCoreApplication::translate(
        "SettingsForm", "Application language (restart application to apply)"));
    // A combo box is read by its current item; the label says what it chooses.
    cmbLang->setAccessibleName(label->text());
    cmbLang->setItemText(0, QCoreApplication::translate("SettingsForm", "English"));
    cmbLang->setItemText(1, QCoreApplication::translate("SettingsForm", "Русский"));
    groupBox->setTitle(QCoreApplication::translate("SettingsForm", "Network settings"));
    cbUseInfo->setText(QCoreApplication::translate(
        "SettingsForm", "Request user name and avatar from the server"));
    cbUseOwnLogin->setText(QCoreApplication::translate(
        "SettingsForm", "Work with the following \"VKontakte\" login/pass"));
    lEmail->setText(QCoreApplication::translate("SettingsForm", "Login (e-mail)"));
    lPass->setText(QCoreApplication::translate("SettingsForm", "Password"));
    cbStorePass->setText(QCoreApplication::translate("SettingsForm", "Store password (not safe)"));
    cbOnlinePeriod->setText(QCoreApplication::translate(
        "SettingsForm", "Autoupdate online status for the users list every"));
    sbOnlinePeriod->setSuffix(QCoreApplication::translate("SettingsForm", " min"));
    // The box finishes the check box's sentence; a screen reader hears the two as one.
    sbOnlinePeriod->setAccessibleName(cbOnlinePeriod->text());
    cancelButton->setText(QCoreApplication::translate("SettingsForm", "Cancel"));
    okButton->setText(QCoreApplication::translate("SettingsForm", "OK"));
}

} // namespace Ui
