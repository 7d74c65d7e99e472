// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

// Login sessions of the social network, shared by its server threads. Every session lives
// for the same time, so they expire in the order they were made; the oldest are also
// dropped once there are too many, which keeps memory flat under a stream of logins.
class SessionStore final {
public:
    using Clock = std::chrono::steady_clock;

    SessionStore(std::chrono::seconds lifetime, std::size_t capacity = 100000);

    std::chrono::seconds lifetime() const { return m_lifetime; }
    // A new session: its token, valid from now for the lifetime.
    std::string open();
    bool isValid(const std::string &token) const;

private:
    void dropExpired(Clock::time_point now);

    const std::chrono::seconds m_lifetime;
    const std::size_t m_capacity;
    mutable std::mutex m_mutex;
    std::unordered_map<std::string, Clock::time_point> m_expiry;
    std::deque<std::string> m_byAge;
};
