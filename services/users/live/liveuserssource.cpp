// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/users/live/liveuserssource.h"

#include "services/users/demo/datafiles.h"
#include "services/users/live/liveusers.h"

namespace {

using Answer = LiveUsers::Answer;
using User = UserSource::User;

User userOf(const QString &id, const Answer &answer)
{
    const User::Kind kind = answer.kind == Answer::Kind::Found ? User::Kind::Found
        : answer.kind == Answer::Kind::Unknown                 ? User::Kind::Unknown
                                                               : User::Kind::Unavailable;
    // Only a user with a photo address gets a picture, served under the user's ID.
    return { kind, answer.id.isEmpty() ? id : answer.id, answer.name, answer.online,
        answer.photoUrl.isEmpty() ? QString() : id };
}

UserSource::Users usersOf(const QStringList &ids, const QHash<QString, Answer> &answers)
{
    UserSource::Users users;
    for (const QString &id : ids)
        users.insert(
            id, userOf(id, answers.value(id, { Answer::Kind::Unknown, {}, false, {}, {} })));
    return users;
}

UserSource::Picture pictureOf(const std::optional<LiveUsers::Photo> &photo)
{
    return photo ? UserSource::Picture { photo->bytes, photo->contentType }
                 : UserSource::Picture {};
}

} // namespace

LiveUsersSource::LiveUsersSource(LiveUsers &users)
    : m_users(users)
{
}

QString LiveUsersSource::canonicalId(const QString &id) const
{
    return LiveUsers::canonicalId(id);
}

// The name goes upstream in a list separated by commas, and "id" + digits would be read as an ID.
bool LiveUsersSource::takesScreenName(const QString &name) const
{
    return DataFiles::isScreenName(name) && !DataFiles::isIdAddress(name);
}

std::optional<UserSource::Users> LiveUsersSource::tryLookup(const QStringList &ids)
{
    const std::optional<QHash<QString, Answer>> answers
        = m_users.tryLookup(ids, LiveUsers::Need::State);
    return answers ? std::optional(usersOf(ids, *answers)) : std::nullopt;
}

UserSource::Users LiveUsersSource::lookup(const QStringList &ids)
{
    return usersOf(ids, m_users.lookup(ids, LiveUsers::Need::State));
}

std::optional<User> LiveUsersSource::tryResolve(const QString &name)
{
    const std::optional<Answer> answer = m_users.tryResolve(name);
    return answer ? std::optional(userOf({}, *answer)) : std::nullopt;
}

User LiveUsersSource::resolve(const QString &name)
{
    return userOf({}, m_users.resolve(name));
}

std::optional<UserSource::Picture> LiveUsersSource::tryPicture(const QString &key)
{
    const QString id = LiveUsers::canonicalId(key);
    if (id.isEmpty())
        return Picture {};
    const std::optional<std::optional<LiveUsers::Photo>> photo = m_users.tryPhoto(id);
    return photo ? std::optional(pictureOf(*photo)) : std::nullopt;
}

UserSource::Picture LiveUsersSource::picture(const QString &key)
{
    const QString id = LiveUsers::canonicalId(key);
    return id.isEmpty() ? Picture {} : pictureOf(m_users.photo(id));
}
