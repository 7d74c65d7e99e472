// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "services/users/usersource.h"

class LiveUsers;

// The network's users, through LiveUsers' caches and its queue of API calls.
class LiveUsersSource final : public UserSource {
public:
    explicit LiveUsersSource(LiveUsers &users);

    PictureKey pictureKey() const override { return PictureKey::UserId; }
    QString canonicalId(const QString &id) const override;
    bool takesScreenName(const QString &name) const override;
    std::optional<Users> tryLookup(const QStringList &ids) override;
    Users lookup(const QStringList &ids) override;
    std::optional<User> tryResolve(const QString &name) override;
    User resolve(const QString &name) override;
    std::optional<Picture> tryPicture(const QString &key) override;
    Picture picture(const QString &key) override;

private:
    LiveUsers &m_users;
};
