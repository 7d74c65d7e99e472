// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "resources/palette.h"

QPalette whitePalette(QPalette palette, bool whiteButtons)
{
    const QColor white(255, 255, 255);
    for (QPalette::ColorGroup group :
        { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        palette.setBrush(group, QPalette::Base, white);
        palette.setBrush(group, QPalette::Window, white);
        if (whiteButtons)
            palette.setBrush(group, QPalette::Button, white);
    }
    return palette;
}
