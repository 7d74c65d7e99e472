// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "mainwindow/idlineedit.h"

#include <QApplication>
#include <QFocusEvent>

#include <utility>

IdLineEdit::IdLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
    // textEdited comes from the user's typing, pasting, cutting and undoing, never from setText.
    connect(this, &QLineEdit::textEdited, this, [this] { userEdited = true; });
}

bool IdLineEdit::takeUserEdit()
{
    return std::exchange(userEdited, false);
}

void IdLineEdit::focusInEvent(QFocusEvent *event)
{
    userEdited = false;
    QLineEdit::focusInEvent(event);
}

void IdLineEdit::focusOutEvent(QFocusEvent *event)
{
    bool finished = false;
    const auto watch
        = connect(this, &QLineEdit::editingFinished, this, [&finished] { finished = true; });
    QLineEdit::focusOutEvent(event);
    disconnect(watch);
    if (finished || !hasAcceptableInput())
        return;
    // The field's own context menu takes the focus without ending the edit.
    const QWidget *popup = QApplication::activePopupWidget();
    if (event->reason() == Qt::PopupFocusReason && popup && popup->parentWidget() == this)
        return;
    emit editingFinished();
}
