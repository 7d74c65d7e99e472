// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/accounts/sessionstore.h"

#include <QRandomGenerator>

#include <array>

SessionStore::SessionStore(std::chrono::seconds lifetime, std::size_t capacity)
    : m_lifetime(lifetime)
    , m_capacity(capacity)
{
}

std::string SessionStore::open()
{
    static constexpr char hex[] = "0123456789abcdef";
    const auto now = Clock::now();
    std::lock_guard lock(m_mutex);
    std::string token;
    do {
        // 128 bits from the system's random source: a session cannot be guessed from others.
        std::array<quint32, 4> words;
        QRandomGenerator::system()->fillRange(words.data(), words.size());
        token.clear();
        for (quint32 bits : words) {
            for (int i = 0; i < 8; ++i, bits >>= 4)
                token += hex[bits & 15];
        }
    } while (m_expiry.contains(token));
    dropExpired(now);
    m_expiry.emplace(token, now + m_lifetime);
    m_byAge.push_back(token);
    return token;
}

bool SessionStore::isValid(const std::string &token) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_expiry.find(token);
    return it != m_expiry.end() && Clock::now() < it->second;
}

void SessionStore::dropExpired(Clock::time_point now)
{
    while (!m_byAge.empty()) {
        const auto it = m_expiry.find(m_byAge.front());
        if (it->second > now && m_byAge.size() < m_capacity)
            break;
        m_expiry.erase(it);
        m_byAge.pop_front();
    }
}
