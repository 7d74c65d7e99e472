// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QCheckBox;
class QComboBox;
class QDialog;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QVBoxLayout;

namespace Ui {

// The preferences dialog's form: common settings, network settings, OK and Cancel.
class SettingsForm {
public:
    QGridLayout *gridLayout = nullptr;
    QGroupBox *groupBox_2 = nullptr;
    QGridLayout *gridLayout1 = nullptr;
    QCheckBox *cbClipboard = nullptr;
    QCheckBox *cbTray = nullptr;
    QCheckBox *cbModal = nullptr;
    QHBoxLayout *hboxLayout = nullptr;
    QLabel *label = nullptr;
    QComboBox *cmbLang = nullptr;
    QGroupBox *groupBox = nullptr;
    QGridLayout *gridLayout2 = nullptr;
    QCheckBox *cbUseInfo = nullptr;
    QCheckBox *cbUseOwnLogin = nullptr;
    QHBoxLayout *hboxLayout1 = nullptr;
    QVBoxLayout *vboxLayout = nullptr;
    QLabel *lEmail = nullptr;
    QLabel *lPass = nullptr;
    QVBoxLayout *vboxLayout1 = nullptr;
    QLineEdit *leEmail = nullptr;
    QLineEdit *lePass = nullptr;
    QCheckBox *cbStorePass = nullptr;
    QLabel *lNoLogin = nullptr;
    QHBoxLayout *hboxLayout2 = nullptr;
    QCheckBox *cbOnlinePeriod = nullptr;
    QSpinBox *sbOnlinePeriod = nullptr;
    QPushButton *cancelButton = nullptr;
    QPushButton *okButton = nullptr;

    void setupUi(QDialog *dialog);
    void retranslateUi(QDialog *dialog);

private:
    void createCommonSettings(QDialog *dialog);
    void createNetworkSettings(QDialog *dialog);
    void createLoginRows();
    void createButtons(QDialog *dialog);
    void setTabOrder(QDialog *dialog);
};

} // namespace Ui
