// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// Where the sites' users come from: the demo's files or the network's API. Each question comes
// twice: a try… call that never waits and answers nullopt when the answer needs waiting, and
// one that may wait and always answers.
class UserSource {
public:
    struct User {
        enum class Kind { Found, Unknown, Unavailable };
        Kind kind = Kind::Unknown;
        QString id;
        QString name;
        bool online = false;
        // The key picture() takes for the user's picture; empty when the user has none.
        QString picture;
    };
    // By canonical ID.
    using Users = QHash<QString, User>;

    struct Picture {
        QByteArray bytes; // null: no such picture
        QByteArray contentType;
    };

    // What picture() takes: the picture's file name (the demo) or the user's ID (the network).
    enum class PictureKey { FileName, UserId };

    virtual ~UserSource() = default;

    virtual PictureKey pictureKey() const = 0;
    // The ID as the source numbers it, or an empty string for no possible user.
    virtual QString canonicalId(const QString &id) const = 0;
    // Whether a name may be asked for at all.
    virtual bool takesScreenName(const QString &name) const = 0;

    // IDs must be canonical.
    virtual std::optional<Users> tryLookup(const QStringList &ids) = 0;
    virtual Users lookup(const QStringList &ids) = 0;
    // One user, the commonest question: by default the list's answer.
    virtual std::optional<User> tryLookupOne(const QString &id)
    {
        const std::optional<Users> users = tryLookup({ id });
        return users ? std::optional(users->value(id)) : std::nullopt;
    }
    virtual User lookupOne(const QString &id) { return lookup({ id }).value(id); }
    // The user a screen name belongs to, without regard to case; the answer's id is set.
    virtual std::optional<User> tryResolve(const QString &name) = 0;
    virtual User resolve(const QString &name) = 0;
    virtual std::optional<Picture> tryPicture(const QString &key) = 0;
    virtual Picture picture(const QString &key) = 0;
};
