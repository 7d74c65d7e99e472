// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Quorvel lives in the tray; on a desktop without one it says so and does not start.

// The line on stderr, and the message box wherever someone can see and close it.
void reportMissingTray();
// The message box alone, in the user's language; tests answer it through Dialogs.
void showMissingTrayMessage();
