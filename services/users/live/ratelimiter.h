// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <chrono>
#include <mutex>

// Spaces calls at least `spacing` apart; callers queue for their turn instead of being refused.
class RateLimiter final {
public:
    using Clock = std::chrono::steady_clock;

    explicit RateLimiter(Clock::duration spacing)
        : m_spacing(spacing)
    {
    }

    // Blocks until the caller's turn.
    void waitTurn();

private:
    std::mutex m_mutex;
    Clock::duration m_spacing;
    Clock::time_point m_next = Clock::time_point::min();
};
