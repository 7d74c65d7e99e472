// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/users/live/ratelimiter.h"

#include <thread>

void RateLimiter::waitTurn()
{
    Clock::time_point turn;
    {
        std::lock_guard lock(m_mutex);
        turn = std::max(Clock::now(), m_next);
        m_next = turn + m_spacing;
    }
    std::this_thread::sleep_until(turn);
}
