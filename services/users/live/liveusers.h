// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "services/users/live/apiclient.h"
#include "services/users/live/ratelimiter.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// The users as the official API gives them, shared by all server threads. IDs and screen names
// that are neither cached nor on their way join one queue; a single sender takes up to 1,000 of
// them per call when its turn comes, so concurrent lookups, of one user or of many, by ID or by
// name, share calls.
class LiveUsers final {
public:
    using Clock = std::chrono::steady_clock;

    struct Settings {
        Clock::duration stateLifetime = std::chrono::seconds(30);
        Clock::duration nameLifetime = std::chrono::hours(1);
        Clock::duration callSpacing = std::chrono::milliseconds(334);
        Clock::duration tooManyCallsWait = std::chrono::seconds(1);
        // No calls for this long after flood control (error 9) or a captcha (error 14), and
        // after the rate limit was reached (error 29).
        Clock::duration floodWait = std::chrono::seconds(60);
        Clock::duration rateLimitWait = std::chrono::minutes(10);
        // A lookup waits no longer than this for its call, so no client is held longer.
        Clock::duration maxWait = std::chrono::seconds(20);
    };

    struct Answer {
        enum class Kind { Found, Unknown, Unavailable };
        Kind kind = Kind::Unavailable;
        QString name;
        bool online = false;
        QString photoUrl;
        QString id; // the user's ID, for an answer to a screen name
    };

    // Found and fresh enough for a name reply or a multi-status line, or for a photo.
    enum class Need { State, Photo };

    struct Photo {
        QByteArray bytes;
        QByteArray contentType;
    };

    static constexpr qsizetype maxIdsPerCall = 1000;

    LiveUsers(const ApiClient &api, Settings settings);
    ~LiveUsers();
    Q_DISABLE_COPY_MOVE(LiveUsers)

    // The ID as the API numbers it ("007" is 7), or an empty string for no possible user.
    static QString canonicalId(const QString &id);

    // Answers keyed by canonical ID; IDs must be canonical. Waits for a call when the caches
    // cannot answer.
    QHash<QString, Answer> lookup(const QStringList &ids, Need need);
    // The same, never waiting: nullopt when the caches cannot answer. What is missing is then
    // already on its way, so a lookup that waits for it shares the call.
    std::optional<QHash<QString, Answer>> tryLookup(const QStringList &ids, Need need);
    // The user with this screen name (compared without regard to case), looked up by users.get
    // like any user, so the same call caches the user's name, state and photo under the ID.
    // The name must be screen-name shaped and not "id" + digits.
    Answer resolve(const QString &screenName);
    std::optional<Answer> tryResolve(const QString &screenName);
    // The picture at the photo address the API gave for the user, or nullopt.
    std::optional<Photo> photo(const QString &id);
    // Never waiting: nullopt when the photo is not at hand, else photo()'s answer.
    std::optional<std::optional<Photo>> tryPhoto(const QString &id);
    // A new token has been read: calls are made again after a refused one.
    void tokenReplaced();

private:
    struct Pending {
        bool done = false;
        Answer answer;
    };
    struct Entry {
        Answer answer;
        Clock::time_point fetchedAt;
    };
    struct NameEntry {
        QString id; // empty: the API has no user with the name
        Clock::time_point fetchedAt;
    };
    struct Outcome {
        // By the keys asked for, and by the ID of every user the API gave.
        QHash<QString, Answer> answers;
        bool cacheable = false;
        // The API refused the whole call as naming no user, which one unknown ID or name may
        // cause.
        bool askApart = false;
        // The API asked for no calls for this long.
        Clock::duration holdFor {};
        QString holdReason;
    };

    std::optional<QHash<QString, Answer>> ask(const QStringList &ids, Need need, bool mayWait);
    std::optional<std::optional<Photo>> askPhoto(const QString &id, bool mayWait);
    std::optional<Answer> freshAnswer(const QString &id, Need need, Clock::time_point now) const;
    // What the caches know of the key, however old.
    std::optional<Answer> anyCachedAnswer(const QString &id) const;
    bool refreshIfAging(const QString &id, Need need, Clock::time_point now);
    void sendCalls();
    // Not stopping, the token not refused, and no hold-back.
    bool mayCall();
    void sendApart(const QStringList &keys);
    QStringList takeBatch();
    Outcome callApi(const QStringList &ids);
    Outcome interpret(const QStringList &ids, const ApiClient::Reply &reply, bool *retry);
    void finish(const QStringList &ids, const Outcome &outcome);
    std::optional<Photo> fetchPhoto(const QString &url);

    const ApiClient &m_api;
    const Settings m_settings;
    RateLimiter m_limiter;
    std::atomic_bool m_tokenRejected = false;
    // No calls before this: the API asked the gateway to hold back.
    Clock::time_point m_holdUntil {};

    std::mutex m_mutex;
    std::condition_variable m_queued;
    std::condition_variable m_answered;
    QHash<QString, Entry> m_cache;
    // Screen names in lower case, and the IDs they belong to.
    QHash<QString, NameEntry> m_names;
    // Every key (an ID, or a screen name in lower case) waiting for a call or in one, and the
    // order in which they are sent.
    QHash<QString, std::shared_ptr<Pending>> m_pending;
    QStringList m_queue;
    bool m_stopping = false;

    std::mutex m_photoMutex;
    QHash<QString, std::pair<Photo, Clock::time_point>> m_photos;
    qsizetype m_photoBytes = 0;

    // Last, so that everything it uses exists before it starts.
    std::thread m_sender;
};
