// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "liveusers.h"

#include "apireplies.h"

#include <algorithm>
#include <cstdio>
#include <thread>
#include <utility>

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

// IDs are digits; screen names never are, so the two share one queue and one table of waits.
bool isIdKey(const QString &key)
{
    return !key.isEmpty()
        && std::all_of(key.cbegin(), key.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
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

thread_local bool LiveUsers::s_noWait = false;

LiveUsers::LiveUsers(const ApiClient &api, Settings settings)
    : m_api(api)
    , m_settings(settings)
    , m_limiter(settings.callSpacing)
    , m_sender([this] { sendCalls(); })
{
}

LiveUsers::~LiveUsers()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_queued.notify_all();
    m_sender.join();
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
    QList<std::pair<QString, std::shared_ptr<Pending>>> waits;
    bool refreshing = false;
    std::unique_lock lock(m_mutex);
    const Clock::time_point now = Clock::now();
    for (const QString &id : ids) {
        if (answers.contains(id))
            continue;
        if (const std::optional<Answer> cached = freshAnswer(id, need, now)) {
            answers.insert(id, *cached);
            refreshing = refreshIfAging(id, need, now) || refreshing;
        } else if (m_tokenRejected) {
            answers.insert(id, answerOf(Answer::Kind::Unavailable));
        } else {
            std::shared_ptr<Pending> &pending = m_pending[id];
            if (!pending) {
                pending = std::make_shared<Pending>();
                m_queue.append(id);
            }
            waits.append({ id, pending });
            answers.insert(id, answerOf(Answer::Kind::Unavailable));
        }
    }
    if (waits.isEmpty()) {
        if (refreshing)
            m_queued.notify_one();
        return answers;
    }
    m_queued.notify_one();
    if (s_noWait)
        throw WouldWait {};
    const Clock::time_point deadline = now + m_settings.maxWait;
    for (const auto &[id, pending] : waits) {
        if (m_answered.wait_until(lock, deadline, [&pending] { return pending->done; }))
            answers.insert(id, pending->answer);
    }
    return answers;
}

Answer LiveUsers::resolve(const QString &screenName)
{
    const QString key = screenName.toLower();
    // Digits alone would be read upstream as an ID, and no screen name is digits alone.
    if (isIdKey(key))
        return answerOf(Answer::Kind::Unknown);
    return lookup({ key }, Need::State).value(key);
}

// A state near the end of its life is asked for again while it is still answered, so that
// users asked for all the time never make their clients wait when it runs out.
bool LiveUsers::refreshIfAging(const QString &id, Need need, Clock::time_point now)
{
    if (need != Need::State || !isIdKey(id) || m_tokenRejected || m_pending.contains(id))
        return false;
    const Clock::duration margin
        = std::min<Clock::duration>(m_settings.stateLifetime / 5, std::chrono::seconds(5));
    if (now - m_cache.value(id).fetchedAt < m_settings.stateLifetime - margin)
        return false;
    m_pending.insert(id, std::make_shared<Pending>());
    m_queue.append(id);
    return true;
}

std::optional<Answer> LiveUsers::freshAnswer(
    const QString &id, Need need, Clock::time_point now) const
{
    if (!isIdKey(id)) {
        const auto name = m_names.constFind(id);
        if (name == m_names.cend())
            return std::nullopt;
        const Clock::duration age = now - name->fetchedAt;
        if (name->id.isEmpty())
            return age < m_settings.stateLifetime ? std::optional(answerOf(Answer::Kind::Unknown))
                                                  : std::nullopt;
        if (age >= m_settings.nameLifetime)
            return std::nullopt;
        Answer found = answerOf(Answer::Kind::Found);
        found.id = name->id;
        return found;
    }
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

// The sender: one call at a time, each at its turn, for the IDs queued by then.
void LiveUsers::sendCalls()
{
    while (true) {
        {
            std::unique_lock lock(m_mutex);
            m_queued.wait(lock, [this] { return m_stopping || !m_queue.isEmpty(); });
            if (m_stopping)
                return;
        }
        m_limiter.waitTurn();
        const QStringList batch = takeBatch();
        const Outcome outcome = callApi(batch);
        if (outcome.askApart)
            sendApart(batch);
        else
            finish(batch, outcome);
    }
}

// The IDs together and each name alone, so that an unknown name costs nobody else an answer.
void LiveUsers::sendApart(const QStringList &keys)
{
    QList<QStringList> parts { {} };
    for (const QString &key : keys) {
        if (isIdKey(key))
            parts.first().append(key);
        else
            parts.append({ key });
    }
    if (parts.first().isEmpty())
        parts.removeFirst();
    for (qsizetype i = 0; i < parts.size(); ++i) {
        bool stopping = false;
        {
            std::lock_guard lock(m_mutex);
            stopping = m_stopping;
        }
        if (stopping || m_tokenRejected) {
            // Left unanswered by the API: the waiting lookups hear so at once.
            for (const QStringList &part : parts.mid(i))
                finish(part, {});
            return;
        }
        m_limiter.waitTurn();
        finish(parts[i], callApi(parts[i]));
    }
}

QStringList LiveUsers::takeBatch()
{
    std::lock_guard lock(m_mutex);
    const QStringList batch = m_queue.mid(0, maxIdsPerCall);
    m_queue.remove(0, batch.size());
    return batch;
}

LiveUsers::Outcome LiveUsers::callApi(const QStringList &ids)
{
    bool retry = false;
    Outcome outcome = interpret(ids, m_api.usersGet(ids), &retry);
    if (retry) {
        std::this_thread::sleep_for(m_settings.tooManyCallsWait);
        m_limiter.waitTurn();
        outcome = interpret(ids, m_api.usersGet(ids), &retry);
    }
    return outcome;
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
            QStringList names;
            std::copy_if(ids.cbegin(), ids.cend(), std::back_inserter(names),
                [](const QString &key) { return !isIdKey(key); });
            QList<Answer> unclaimed;
            for (const ApiReplies::User &user : parsed.users) {
                const Answer found { Answer::Kind::Found, user.name, user.online, user.photoUrl,
                    user.id };
                // Every user given is cached, those asked for by name too.
                outcome.answers.insert(user.id, found);
                const QString name = user.screenName.toLower();
                if (names.contains(name) && !outcome.answers.contains(name))
                    outcome.answers.insert(name, found);
                else if (!ids.contains(user.id))
                    unclaimed.append(found);
            }
            // A name the API spells otherwise (an older one, say): when one name and one user
            // are left, the user is that name's.
            names.removeIf(
                [&outcome](const QString &name) { return outcome.answers.contains(name); });
            if (names.size() == 1 && unclaimed.size() == 1)
                outcome.answers.insert(names.first(), unclaimed.first());
            // An ID or name left out of a well-formed answer is one the network does not have.
            fallback = Answer::Kind::Unknown;
            outcome.cacheable = true;
        } else if (parsed.kind == Kind::Malformed) {
            complain(QStringLiteral("users.get gave an answer that cannot be read"));
        } else if (parsed.errorCode == ApiReplies::errorInvalidUserId) {
            fallback = Answer::Kind::Unknown;
            outcome.askApart = ids.size() > 1
                && std::any_of(
                    ids.cbegin(), ids.cend(), [](const QString &key) { return !isIdKey(key); });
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

void LiveUsers::finish(const QStringList &ids, const Outcome &outcome)
{
    {
        std::lock_guard lock(m_mutex);
        const Clock::time_point now = Clock::now();
        if (outcome.cacheable && m_cache.size() > maxCachedUsers)
            m_cache.clear();
        if (outcome.cacheable && m_names.size() > maxCachedUsers)
            m_names.clear();
        if (outcome.cacheable) {
            for (auto given = outcome.answers.cbegin(); given != outcome.answers.cend(); ++given) {
                if (isIdKey(given.key()))
                    m_cache.insert(given.key(), { given.value(), now });
            }
        }
        // After a rejected token nothing more is sent: the queue is answered at once.
        const QStringList answered = m_tokenRejected ? ids + std::exchange(m_queue, {}) : ids;
        for (const QString &id : answered) {
            const Answer answer = outcome.answers.value(id, answerOf(Answer::Kind::Unavailable));
            if (outcome.cacheable && isIdKey(id))
                m_cache.insert(id, { answer, now });
            else if (outcome.cacheable)
                m_names.insert(
                    id, { answer.kind == Answer::Kind::Found ? answer.id : QString(), now });
            if (const std::shared_ptr<Pending> pending = m_pending.take(id)) {
                pending->answer = answer;
                pending->done = true;
            }
        }
    }
    m_answered.notify_all();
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
    if (s_noWait)
        throw WouldWait {};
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
