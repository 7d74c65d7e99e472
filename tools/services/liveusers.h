#pragma once

#include "apiclient.h"
#include "ratelimiter.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

// The users as the official API gives them, shared by all server threads. Lookups of IDs that
// are neither cached nor on their way are sent in calls of up to 1,000 IDs; a lookup of an ID
// that another thread is already asking for waits for that call instead of making its own.
class LiveUsers final {
public:
    using Clock = std::chrono::steady_clock;

    struct Settings {
        Clock::duration stateLifetime = std::chrono::seconds(30);
        Clock::duration nameLifetime = std::chrono::hours(1);
        Clock::duration callSpacing = std::chrono::milliseconds(334);
        Clock::duration tooManyCallsWait = std::chrono::seconds(1);
        // A lookup queued behind more calls than this gives up instead of holding its client.
        Clock::duration maxQueueWait = std::chrono::seconds(20);
    };

    struct Answer {
        enum class Kind { Found, Unknown, Unavailable };
        Kind kind = Kind::Unavailable;
        QString name;
        bool online = false;
        QString photoUrl;
    };

    // Found and fresh enough for a name reply or a multi-status line, or for a photo.
    enum class Need { State, Photo };

    struct Photo {
        QByteArray bytes;
        QByteArray contentType;
    };

    static constexpr qsizetype maxIdsPerCall = 1000;

    LiveUsers(const ApiClient &api, Settings settings);
    Q_DISABLE_COPY_MOVE(LiveUsers)

    // The ID as the API numbers it ("007" is 7), or an empty string for no possible user.
    static QString canonicalId(const QString &id);

    // Answers keyed by canonical ID; IDs must be canonical.
    QHash<QString, Answer> lookup(const QStringList &ids, Need need);
    // The picture at the photo address the API gave for the user, or nullopt.
    std::optional<Photo> photo(const QString &id);

private:
    struct Call;
    struct Entry {
        Answer answer;
        Clock::time_point fetchedAt;
    };
    struct Outcome {
        QHash<QString, Answer> answers;
        bool cacheable = false;
    };

    std::optional<Answer> freshAnswer(const QString &id, Need need, Clock::time_point now) const;
    Outcome callApi(const QStringList &ids);
    Outcome interpret(const QStringList &ids, const ApiClient::Reply &reply, bool *retry);
    void finish(const std::shared_ptr<Call> &call, const Outcome &outcome);
    std::optional<Photo> fetchPhoto(const QString &url);

    const ApiClient &m_api;
    const Settings m_settings;
    RateLimiter m_limiter;
    std::atomic_bool m_tokenRejected = false;

    std::mutex m_mutex;
    std::condition_variable m_callFinished;
    QHash<QString, Entry> m_cache;
    QHash<QString, std::shared_ptr<Call>> m_inFlight;

    std::mutex m_photoMutex;
    QHash<QString, std::pair<Photo, Clock::time_point>> m_photos;
    qsizetype m_photoBytes = 0;
};
