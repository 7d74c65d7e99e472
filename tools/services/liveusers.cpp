#include "liveusers.h"

#include "apireplies.h"

#include <QSet>

#include <cstdio>
#include <thread>

namespace {

constexpr qsizetype maxCachedUsers = 200000;
constexpr qsizetype maxCachedPhotoBytes = 64 * 1024 * 1024;
constexpr qulonglong maxUserId = 9007199254740991ULL;

using Answer = LiveUsers::Answer;

Answer answerOf(Answer::Kind kind)
{
    Answer answer;
    answer.kind = kind;
    return answer;
}

void complain(const QString &line)
{
    std::fprintf(stderr, "quorvel-services: %s\n", qPrintable(line));
    std::fflush(stderr);
}

// The picture types the program reads, without parameters; anything else is not passed on.
// SVG is left out on purpose: served from the gateway's own address it could run script.
QByteArray pictureType(const QByteArray &contentType)
{
    static const QByteArrayList types { "image/jpeg", "image/png", "image/gif", "image/webp",
        "image/bmp" };
    const QByteArray type = contentType.split(';').constFirst().trimmed().toLower();
    return types.contains(type) ? type : QByteArray();
}

} // namespace

struct LiveUsers::Call {
    bool done = false;
    QHash<QString, Answer> answers;
};

LiveUsers::LiveUsers(const ApiClient &api, Settings settings)
    : m_api(api)
    , m_settings(settings)
    , m_limiter(settings.callSpacing)
{
}

QString LiveUsers::canonicalId(const QString &id)
{
    bool ok = false;
    const qulonglong number = id.toULongLong(&ok);
    if (!ok || number == 0 || number > maxUserId)
        return {};
    return QString::number(number);
}

QHash<QString, Answer> LiveUsers::lookup(const QStringList &ids, Need need)
{
    QHash<QString, Answer> answers;
    QList<std::pair<QString, std::shared_ptr<Call>>> joined;
    QList<std::pair<QStringList, std::shared_ptr<Call>>> mine;
    {
        std::lock_guard lock(m_mutex);
        const Clock::time_point now = Clock::now();
        QStringList missing;
        QSet<QString> seen;
        for (const QString &id : ids) {
            if (seen.contains(id))
                continue;
            seen.insert(id);
            if (const std::optional<Answer> cached = freshAnswer(id, need, now))
                answers.insert(id, *cached);
            else if (const std::shared_ptr<Call> call = m_inFlight.value(id))
                joined.append({ id, call });
            else
                missing.append(id);
        }
        for (qsizetype i = 0; i < missing.size(); i += maxIdsPerCall) {
            const auto call = std::make_shared<Call>();
            const QStringList batch = missing.mid(i, maxIdsPerCall);
            for (const QString &id : batch)
                m_inFlight.insert(id, call);
            mine.append({ batch, call });
        }
    }
    // Our own calls go first, so two threads never wait for each other.
    for (const auto &[batch, call] : mine) {
        const Outcome outcome = callApi(batch);
        finish(call, outcome);
        answers.insert(outcome.answers);
    }
    if (!joined.isEmpty()) {
        std::unique_lock lock(m_mutex);
        for (const auto &[id, call] : joined) {
            m_callFinished.wait(lock, [&call] { return call->done; });
            answers.insert(id, call->answers.value(id, answerOf(Answer::Kind::Unavailable)));
        }
    }
    return answers;
}

std::optional<Answer> LiveUsers::freshAnswer(
    const QString &id, Need need, Clock::time_point now) const
{
    const auto entry = m_cache.constFind(id);
    if (entry == m_cache.cend())
        return std::nullopt;
    const Clock::duration age = now - entry->fetchedAt;
    // A user the API does not know stays unknown only as long as a state is kept.
    const bool fresh = need == Need::Photo && entry->answer.kind == Answer::Kind::Found
        ? age < m_settings.nameLifetime
        : age < m_settings.stateLifetime;
    return fresh ? std::optional(entry->answer) : std::nullopt;
}

LiveUsers::Outcome LiveUsers::callApi(const QStringList &ids)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (m_tokenRejected)
            break;
        if (!m_limiter.waitTurn(m_settings.maxQueueWait)) {
            complain(QStringLiteral("too many lookups are waiting for the API; one was refused"));
            break;
        }
        bool retry = false;
        const Outcome outcome = interpret(ids, m_api.usersGet(ids), &retry);
        if (!retry)
            return outcome;
        std::this_thread::sleep_for(m_settings.tooManyCallsWait);
    }
    Outcome unavailable;
    for (const QString &id : ids)
        unavailable.answers.insert(id, answerOf(Answer::Kind::Unavailable));
    return unavailable;
}

LiveUsers::Outcome LiveUsers::interpret(
    const QStringList &ids, const ApiClient::Reply &reply, bool *retry)
{
    Outcome outcome;
    Answer::Kind fallback = Answer::Kind::Unavailable;
    if (!reply.transferred) {
        complain(QStringLiteral("users.get failed: %1").arg(reply.error));
    } else if (reply.status != 200) {
        complain(QStringLiteral("users.get answered HTTP status %1").arg(reply.status));
    } else {
        const ApiReplies::UsersGet parsed = ApiReplies::parseUsersGet(reply.body);
        using Kind = ApiReplies::UsersGet::Kind;
        if (parsed.kind == Kind::Users) {
            for (const ApiReplies::User &user : parsed.users) {
                if (ids.contains(user.id))
                    outcome.answers.insert(
                        user.id, { Answer::Kind::Found, user.name, user.online, user.photoUrl });
            }
            // An ID left out of a well-formed answer is one the network does not have.
            fallback = Answer::Kind::Unknown;
            outcome.cacheable = true;
        } else if (parsed.kind == Kind::Malformed) {
            complain(QStringLiteral("users.get gave an answer that cannot be read"));
        } else if (parsed.errorCode == ApiReplies::errorInvalidUserId) {
            fallback = Answer::Kind::Unknown;
        } else if (parsed.errorCode == ApiReplies::errorTooManyPerSecond) {
            *retry = true;
        } else if (parsed.errorCode == ApiReplies::errorAuthorization) {
            if (!m_tokenRejected.exchange(true))
                complain(QStringLiteral("the API rejected the access token (error 5); no more "
                                        "calls are made until the services are restarted with "
                                        "a valid token"));
        } else {
            complain(QStringLiteral("users.get failed with API error %1").arg(parsed.errorCode));
        }
    }
    for (const QString &id : ids) {
        if (!outcome.answers.contains(id))
            outcome.answers.insert(id, answerOf(fallback));
    }
    return outcome;
}

void LiveUsers::finish(const std::shared_ptr<Call> &call, const Outcome &outcome)
{
    {
        std::lock_guard lock(m_mutex);
        if (outcome.cacheable) {
            if (m_cache.size() > maxCachedUsers)
                m_cache.clear();
            const Clock::time_point now = Clock::now();
            for (auto it = outcome.answers.cbegin(); it != outcome.answers.cend(); ++it)
                m_cache.insert(it.key(), { it.value(), now });
        }
        call->answers = outcome.answers;
        call->done = true;
        for (auto it = outcome.answers.cbegin(); it != outcome.answers.cend(); ++it) {
            if (m_inFlight.value(it.key()) == call)
                m_inFlight.remove(it.key());
        }
    }
    m_callFinished.notify_all();
}

std::optional<LiveUsers::Photo> LiveUsers::photo(const QString &id)
{
    const Answer answer = lookup({ id }, Need::Photo).value(id);
    if (answer.kind != Answer::Kind::Found
        || !answer.photoUrl.startsWith(QLatin1String("https://")))
        return std::nullopt;
    {
        std::lock_guard lock(m_photoMutex);
        const auto cached = m_photos.constFind(answer.photoUrl);
        if (cached != m_photos.cend() && Clock::now() - cached->second < m_settings.nameLifetime)
            return cached->first;
    }
    return fetchPhoto(answer.photoUrl);
}

std::optional<LiveUsers::Photo> LiveUsers::fetchPhoto(const QString &url)
{
    const ApiClient::Reply reply = m_api.fetch(url, ApiClient::maxPhotoBytes);
    const QByteArray type = pictureType(reply.contentType);
    if (!reply.transferred || reply.status != 200 || type.isEmpty()) {
        complain(
            QStringLiteral("a photo could not be fetched: %1")
                .arg(reply.transferred ? QStringLiteral("HTTP status %1, type \"%2\"")
                                             .arg(reply.status)
                                             .arg(QString::fromLatin1(reply.contentType.left(100)))
                                       : reply.error));
        return std::nullopt;
    }
    const Photo photo { reply.body, type };
    std::lock_guard lock(m_photoMutex);
    if (m_photoBytes + photo.bytes.size() > maxCachedPhotoBytes) {
        m_photos.clear();
        m_photoBytes = 0;
    }
    m_photoBytes -= m_photos.value(url).first.bytes.size();
    m_photos.insert(url, { photo, Clock::now() });
    m_photoBytes += photo.bytes.size();
    return photo;
}
