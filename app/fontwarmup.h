// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <thread>

// Reads the system's font configuration on a second thread while the application object,
// the tray check and the lock are made. The first text Qt lays out would otherwise wait for
// it: on Linux several milliseconds of every start go to parsing fontconfig's files.
// finish() waits for it; call it before the first widget is made. Elsewhere it does nothing.
class FontWarmUp {
public:
    FontWarmUp();
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp &) = delete;
    FontWarmUp &operator=(const FontWarmUp &) = delete;

    void finish();

private:
    std::thread worker;
};
