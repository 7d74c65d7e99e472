// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLineEdit>

// The ID field. Editing finishes at every Return and every loss of focus, also when the
// text is unchanged since it last finished. Qt 6's line edit reports a loss of focus only
// after a change.
// It also knows whether the user changed the text, by typing or pasting, since the field got
// the focus: only such an edit goes on the clipboard. The field takes the focus whenever the
// window is activated, and leaving it untouched must not wipe what the user copied elsewhere.
// No Q_OBJECT: to Qt, and to the form's readers, it is the QLineEdit the form names.
class IdLineEdit final : public QLineEdit {
    Q_DISABLE_COPY_MOVE(IdLineEdit)

public:
    explicit IdLineEdit(QWidget *parent = nullptr);

    // True once after each user edit: the edit is then taken.
    bool takeUserEdit();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool userEdited = false;
};
