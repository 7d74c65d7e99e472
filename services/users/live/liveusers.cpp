// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/users/live/liveusers.h"

#include "services/users/live/apireplies.h"

#include <algorithm>
#include <cstdio>
#include <thread>
#include <utility>

namespace {

constexpr qsizetype maxCachedUsers = 200000;
constexpr qsizetype maxCachedPhotoBytes = 64 * 1024 * 1024;
// Twelve digits, far beyond the network's numbers: a longer number is nobody's ID.
constexpr qulonglong maxUserId = 999999999999ULL;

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
    return *ask(ids, need, true);
}

std::optional<QHash<QString, Answer>> LiveUsers::tryLookup(const QStringList &ids, Need need)
{
    return ask(ids, need, false);
}

std::optional<QHash<QString, Answer>> LiveUsers::ask(
    const QStringList &ids, Need need, bool mayWait)
{
    QHash<QString, Answer> answers;
    QList<std::pair<QString, std::shared_ptr<Pending>>> waits;
    bool refreshing = false;
    std::unique_lock lock(m_mutex);
    const Clock::time_point now = Clock::now();
    const bool held = now < m_holdUntil;
    for (const QString &id : ids) {
        if (answers.contains(id))
            continue;
        if (const std::optional<Answer> cached = freshAnswer(id, need, now)) {
            answers.insert(id, *cached);
            if (!held)
                refreshing = refreshIfAging(id, need, now) || refreshing;
        } else if (m_tokenRejected) {
            answers.insert(id, answerOf(Answer::Kind::Unavailable));
        } else if (held) {
            // While the API wants no calls, what is known, however old, beats no answer.
            answers.insert(id, anyCachedAnswer(id).value_or(answerOf(Answer::Kind::Unavailable)));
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
    if (!mayWait)
        return std::nullopt;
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

std::optional<Answer> LiveUsers::tryResolve(const QString &screenName)
{
    const QString key = screenName.toLower();
    if (isIdKey(key))
        return answerOf(Answer::Kind::Unknown);
    const std::optional<QHash<QString, Answer>> answers = tryLookup({ key }, Need::State);
    return answers ? std::optional(answers->value(key)) : std::nullopt;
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

std::optional<Answer> LiveUsers::anyCachedAnswer(const QString &id) const
{
    if (isIdKey(id)) {
        const auto entry = m_cache.constFind(id);
        return entry == m_cache.cend() ? std::nullopt : std::optional(entry->answer);
    }
    const auto name = m_names.constFind(id);
    if (name == m_names.cend())
        return std::nullopt;
    Answer answer = answerOf(name->id.isEmpty() ? Answer::Kind::Unknown : Answer::Kind::Found);
    answer.id = name->id;
    return answer;
}

void LiveUsers::tokenReplaced()
{
    m_tokenRejected = false;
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
        if (!mayCall()) {
            finish(batch, {});
            continue;
        }
        const Outcome outcome = callApi(batch);
        if (outcome.askApart)
            sendApart(batch);
        else
            finish(batch, outcome);
    }
}

bool LiveUsers::mayCall()
{
    std::lock_guard lock(m_mutex);
    return !m_stopping && !m_tokenRejected && Clock::now() >= m_holdUntil;
}

// A call refused for naming no user: each name alone, so that an unknown name costs nobody
// else an answer, and the IDs in halves, and halves of those, until the unknown ones are found.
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
    const auto halve = [&parts](const QStringList &part) {
        const qsizetype half = part.size() / 2;
        parts.prepend(part.mid(half));
        parts.prepend(part.first(half));
    };
    // IDs alone were refused already: their halves come next.
    if (parts.size() == 1)
        halve(parts.takeFirst());
    while (!parts.isEmpty()) {
        if (!mayCall()) {
            // Left unanswered by the API: the waiting lookups hear so at once.
            for (const QStringList &part : std::as_const(parts))
                finish(part, {});
            return;
        }
        const QStringList part = parts.takeFirst();
        m_limiter.waitTurn();
        const Outcome outcome = callApi(part);
        if (outcome.askApart)
            halve(part);
        else
            finish(part, outcome);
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
                // A deleted account is nobody's page any more: answered as an unknown ID.
                const Answer found = user.deleted ? answerOf(Answer::Kind::Unknown)
                                                  : Answer { Answer::Kind::Found, user.name,
                                                        user.online, user.photoUrl, user.id };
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
            // One key alone is the unknown one; of several, any may be.
            fallback = Answer::Kind::Unknown;
            outcome.askApart = ids.size() > 1;
            outcome.cacheable = ids.size() == 1;
        } else if (parsed.errorCode == ApiReplies::errorTooManyPerSecond) {
            *retry = true;
        } else if (parsed.errorCode == ApiReplies::errorFloodControl) {
            outcome.holdFor = m_settings.floodWait;
            outcome.holdReason = QStringLiteral("error 9, flood control");
        } else if (parsed.errorCode == ApiReplies::errorCaptchaNeeded) {
            outcome.holdFor = m_settings.floodWait;
            outcome.holdReason = QStringLiteral("error 14, captcha needed");
        } else if (parsed.errorCode == ApiReplies::errorRateLimit) {
            outcome.holdFor = m_settings.rateLimitWait;
            outcome.holdReason = QStringLiteral("error 29, rate limit reached");
        } else if (parsed.errorCode == ApiReplies::errorAuthorization
            || parsed.errorCode == ApiReplies::errorApplicationAuthorization
            || parsed.errorCode == ApiReplies::errorTokenExpired) {
            if (!m_tokenRejected.exchange(true))
                complain(QStringLiteral("the API rejected the access token (error %1); no more "
                                        "calls are made until a valid token is put in the "
                                        "token file")
                             .arg(parsed.errorCode));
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
    QString holdLine;
    {
        std::lock_guard lock(m_mutex);
        const Clock::time_point now = Clock::now();
        if (outcome.holdFor > Clock::duration::zero() && now >= m_holdUntil) {
            m_holdUntil = now + outcome.holdFor;
            holdLine = QStringLiteral("the API asked for fewer calls (%1): none are made for "
                                      "%2 seconds; users already known are answered meanwhile")
                           .arg(outcome.holdReason)
                           .arg(std::chrono::duration_cast<std::chrono::seconds>(outcome.holdFor)
                                    .count());
        }
        const bool held = now < m_holdUntil;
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
        // After a rejected token, or while the API wants no calls, nothing more is sent: the
        // queue is answered at once.
        const QStringList answered
            = m_tokenRejected || held ? ids + std::exchange(m_queue, {}) : ids;
        for (const QString &id : answered) {
            Answer answer = outcome.answers.value(id, answerOf(Answer::Kind::Unavailable));
            if (answer.kind == Answer::Kind::Unavailable && held)
                answer = anyCachedAnswer(id).value_or(answer);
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
    if (!holdLine.isEmpty())
        complain(holdLine);
}

std::optional<LiveUsers::Photo> LiveUsers::photo(const QString &id)
{
    return *askPhoto(id, true);
}

std::optional<std::optional<LiveUsers::Photo>> LiveUsers::tryPhoto(const QString &id)
{
    return askPhoto(id, false);
}

std::optional<std::optional<LiveUsers::Photo>> LiveUsers::askPhoto(const QString &id, bool mayWait)
{
    const std::optional<QHash<QString, Answer>> answers = ask({ id }, Need::Photo, mayWait);
    if (!answers)
        return std::nullopt;
    const Answer answer = answers->value(id);
    if (answer.kind != Answer::Kind::Found
        || !answer.photoUrl.startsWith(QLatin1String("https://")))
        return std::optional<Photo>();
    {
        std::lock_guard lock(m_photoMutex);
        const auto cached = m_photos.constFind(answer.photoUrl);
        if (cached != m_photos.cend() && Clock::now() - cached->second < m_settings.nameLifetime)
            return std::optional(cached->first);
    }
    if (!mayWait)
        return std::nullopt;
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
