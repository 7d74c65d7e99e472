// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "services/users/usersource.h"

class ServiceData;
struct ServiceUser;

// The demo's users: everything is in memory, so every question is answered at once.
class DemoUsers final : public UserSource {
public:
    DemoUsers(const ServiceData &data, int statusStepSeconds);

    bool isOnline(const ServiceUser &user) const;

    PictureKey pictureKey() const override { return PictureKey::FileName; }
    QString canonicalId(const QString &id) const override { return id; }
    bool takesScreenName(const QString &name) const override;
    std::optional<Users> tryLookup(const QStringList &ids) override { return lookup(ids); }
    Users lookup(const QStringList &ids) override;
    std::optional<User> tryLookupOne(const QString &id) override { return lookupOne(id); }
    User lookupOne(const QString &id) override;
    std::optional<User> tryResolve(const QString &name) override { return resolve(name); }
    User resolve(const QString &name) override;
    std::optional<Picture> tryPicture(const QString &key) override { return picture(key); }
    Picture picture(const QString &key) override;

private:
    User userOf(const ServiceUser *user) const;

    const ServiceData &m_data;
    const int m_statusStepSeconds;
};
