// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLineEdit>

// The ID field. Editing finishes at every Return and every loss of focus, also when the
// text is unchanged since it last finished: the field's text then goes back on the
// clipboard. Qt 6's line edit reports a loss of focus only after a change.
class IdLineEdit final : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void focusOutEvent(QFocusEvent *event) override;
};
