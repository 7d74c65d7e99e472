// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// Makes the info client show its authorization error in a message box.
// Called once by the GUI before the first request.
void installAuthorizationMessage();

// The box itself: no parent window, the single button OK; shown without waiting, and never
// two at a time.
void showAuthorizationMessage(const QString &title, const QString &text);
