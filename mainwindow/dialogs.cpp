// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "mainwindow/dialogs.h"

#include <QFileDialog>
#include <QQueue>

namespace {

struct Answers {
    QQueue<QMessageBox::StandardButton> buttons;
    QQueue<QString> fileNames;
    QString title;
    QString text;
};

Answers &answers()
{
    static Answers instance;
    return instance;
}

void remember(const QString &title, const QString &text)
{
    answers().title = title;
    answers().text = text;
}

} // namespace

namespace Dialogs {

QMessageBox::StandardButton question(QWidget *parent, const QString &title, const QString &text,
    QMessageBox::StandardButtons buttons)
{
    remember(title, text);
    if (!answers().buttons.isEmpty())
        return answers().buttons.dequeue();
    return QMessageBox::question(parent, title, text, buttons, QMessageBox::NoButton);
}

void warning(QWidget *parent, const QString &title, const QString &text)
{
    remember(title, text);
    if (!answers().buttons.isEmpty()) {
        answers().buttons.dequeue();
        return;
    }
    QMessageBox::warning(parent, title, text);
}

QString saveFileName(
    QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    if (!answers().fileNames.isEmpty())
        return answers().fileNames.dequeue();
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
}

QString openFileName(
    QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    if (!answers().fileNames.isEmpty())
        return answers().fileNames.dequeue();
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

void setNextAnswer(QMessageBox::StandardButton answer)
{
    answers().buttons.enqueue(answer);
}

void setNextFileName(const QString &fileName)
{
    answers().fileNames.enqueue(fileName);
}

QString lastTitle()
{
    return answers().title;
}

QString lastText()
{
    return answers().text;
}

void reset()
{
    answers() = Answers();
}

} // namespace Dialogs
