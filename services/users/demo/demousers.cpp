// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/users/demo/demousers.h"

#include "services/users/demo/servicedata.h"

#include <QDateTime>

DemoUsers::DemoUsers(const ServiceData &data, int statusStepSeconds)
    : m_data(data)
    , m_statusStepSeconds(statusStepSeconds)
{
}

bool DemoUsers::isOnline(const ServiceUser &user) const
{
    return user.onlineAt(QDateTime::currentSecsSinceEpoch(), m_statusStepSeconds);
}

bool DemoUsers::takesScreenName(const QString &name) const
{
    return DataFiles::isScreenName(name);
}

UserSource::User DemoUsers::userOf(const ServiceUser *user) const
{
    if (!user)
        return {};
    return { User::Kind::Found, user->id, user->name, isOnline(*user), user->avatarFile };
}

UserSource::Users DemoUsers::lookup(const QStringList &ids)
{
    Users users;
    for (const QString &id : ids)
        users.insert(id, userOf(m_data.findUser(id)));
    return users;
}

UserSource::User DemoUsers::lookupOne(const QString &id)
{
    return userOf(m_data.findUser(id));
}

UserSource::User DemoUsers::resolve(const QString &name)
{
    return userOf(m_data.findScreenName(name));
}

UserSource::Picture DemoUsers::picture(const QString &key)
{
    return { m_data.picture(key), "image/png" };
}
