// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <thread>

// Work of the start done on a second thread while the tray check, the lock and the
// catalogues are made:
// - the system's font configuration (Linux): the first text Qt lays out would otherwise wait
//   for it, several milliseconds of every start;
// - the window's frame and first icons, decoded ahead (preparePictures): the 293 × 337 frame
//   alone takes a few milliseconds to decode.
// Made once the application object exists: Qt is not to be used on another thread before
// that. finish() waits for it; call it before the first widget is made.
class WarmUp {
public:
    WarmUp();
    ~WarmUp();
    WarmUp(const WarmUp &) = delete;
    WarmUp &operator=(const WarmUp &) = delete;

    void finish();

private:
    std::thread worker;
};
