// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/accounts/loginthrottle.h"

#include <algorithm>

LoginThrottle::LoginThrottle(const Policy &policy)
    : m_policy(policy)
{
}

std::string LoginThrottle::keyOf(const QString &email)
{
    // Logins match e-mails in any letter case, so the count does too.
    return email.toCaseFolded().toStdString();
}

std::chrono::milliseconds LoginThrottle::lockAfter(int failures) const
{
    const int doublings = std::min(failures - m_policy.allowedFailures, 30);
    if (doublings < 0)
        return std::chrono::milliseconds(0);
    const std::chrono::milliseconds lock = m_policy.firstLock * (1LL << doublings);
    return std::min(lock, m_policy.longestLock);
}

bool LoginThrottle::mayTry(const QString &email, Clock::time_point now) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_records.find(keyOf(email));
    return it == m_records.end() || it->second.lockedUntil <= now;
}

void LoginThrottle::recordFailure(const QString &email, Clock::time_point now)
{
    std::lock_guard lock(m_mutex);
    const std::string key = keyOf(email);
    auto it = m_records.find(key);
    if (it == m_records.end()) {
        makeRoom(now);
        if (m_records.size() >= m_policy.capacity)
            return;
        it = m_records.emplace(key, Record()).first;
    }
    Record &record = it->second;
    record.failures = std::min(record.failures + 1, m_policy.allowedFailures + 31);
    record.lockedUntil = now + lockAfter(record.failures);
}

void LoginThrottle::recordSuccess(const QString &email)
{
    std::lock_guard lock(m_mutex);
    m_records.erase(keyOf(email));
}

// A stream of made-up e-mails must not grow memory without end: when the table is full, the
// e-mails not locked at the moment lose their counts. Should every one be locked, a new
// e-mail goes uncounted rather than unlocking one that is.
void LoginThrottle::makeRoom(Clock::time_point now)
{
    if (m_records.size() < m_policy.capacity)
        return;
    std::erase_if(m_records, [now](const auto &entry) { return entry.second.lockedUntil <= now; });
}
