// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QWidget>

// A control that shows only an icon is known by its tooltip. A screen reader announces the
// accessible name, and Qt puts a tooltip in the description, so the text goes in both.
inline void setSpokenToolTip(QWidget *control, const QString &text)
{
    control->setToolTip(text);
    control->setAccessibleName(text);
}
