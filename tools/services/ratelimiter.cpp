#include "ratelimiter.h"

#include <thread>

bool RateLimiter::waitTurn(Clock::duration maxWait)
{
    Clock::time_point turn;
    {
        std::lock_guard lock(m_mutex);
        const Clock::time_point now = Clock::now();
        turn = std::max(now, m_next);
        if (turn - now > maxWait)
            return false;
        m_next = turn + m_spacing;
    }
    std::this_thread::sleep_until(turn);
    return true;
}
