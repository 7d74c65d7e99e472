// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

// The program's modal questions and file dialogs. Tests queue answers here, so that no
// test ever waits on a dialog; without a queued answer the real dialog is shown.
namespace Dialogs {

QMessageBox::StandardButton question(QWidget *parent, const QString &title, const QString &text,
    QMessageBox::StandardButtons buttons);
void warning(QWidget *parent, const QString &title, const QString &text);
QString saveFileName(
    QWidget *parent, const QString &caption, const QString &dir, const QString &filter);
QString openFileName(
    QWidget *parent, const QString &caption, const QString &dir, const QString &filter);

void setNextAnswer(QMessageBox::StandardButton answer);
void setNextFileName(const QString &fileName);
// The title and text of the last question or warning, shown or answered.
QString lastTitle();
QString lastText();
// Drops answers a test left unused.
void reset();

} // namespace Dialogs
