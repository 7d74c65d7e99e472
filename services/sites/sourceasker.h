// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "services/users/usersource.h"

// Asks a source of users the way a handler's run allows: on an I/O thread never waiting
// (nullopt: the answer needs waiting), on a worker waiting when it must.
struct SourceAsker {
    UserSource &source;
    bool mayWait = false;

    std::optional<UserSource::Users> users(const QStringList &ids) const
    {
        return mayWait ? source.lookup(ids) : source.tryLookup(ids);
    }
    // A canonical ID, or an empty string for none: unknown without asking.
    std::optional<UserSource::User> user(const QString &id) const
    {
        if (id.isEmpty())
            return UserSource::User {};
        return mayWait ? source.lookupOne(id) : source.tryLookupOne(id);
    }
    std::optional<UserSource::User> resolve(const QString &name) const
    {
        return mayWait ? source.resolve(name) : source.tryResolve(name);
    }
    std::optional<UserSource::Picture> picture(const QString &key) const
    {
        return mayWait ? source.picture(key) : source.tryPicture(key);
    }
};
