// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "mainwindow/idlineedit.h"

#include <QApplication>
#include <QFocusEvent>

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
