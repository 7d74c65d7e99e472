// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <chrono>
#include <mutex>
#include <unordered_map>

// Slows down password guessing: after a few wrong logins for one e-mail, further logins for
// it are refused for a while, and each wrong login after that doubles the wait, up to a
// longest one. A right login clears the count. Shared by the server threads.
class LoginThrottle final {
public:
    using Clock = std::chrono::steady_clock;

    struct Policy {
        int allowedFailures = 5;
        std::chrono::milliseconds firstLock { 1000 };
        std::chrono::milliseconds longestLock { std::chrono::minutes(15) };
        std::size_t capacity = 100000;
    };

    explicit LoginThrottle(const Policy &policy);

    // False while the e-mail waits out a lock: the login is refused unchecked.
    bool mayTry(const QString &email, Clock::time_point now = Clock::now()) const;
    void recordFailure(const QString &email, Clock::time_point now = Clock::now());
    void recordSuccess(const QString &email);

private:
    struct Record {
        int failures = 0;
        Clock::time_point lockedUntil;
    };

    static std::string keyOf(const QString &email);
    std::chrono::milliseconds lockAfter(int failures) const;
    void makeRoom(Clock::time_point now);

    const Policy m_policy;
    mutable std::mutex m_mutex;
    std::unordered_map<std::string, Record> m_records;
};
