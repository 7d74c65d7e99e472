// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPalette>

// The windows' white look: Base and Window white in every colour group, and Button too where
// asked (the main window's buttons sit on its picture).
QPalette whitePalette(QPalette palette, bool whiteButtons = false);
