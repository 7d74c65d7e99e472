// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "services/accounts/loginthrottle.h"
#include "services/accounts/sessionstore.h"
#include "services/users/demo/servicedata.h"

#include <QDateTime>

class LinkTable;
class UserSource;

// What both servers share while they run.
struct ServiceState {
    const ServiceData &data;
    SessionStore sessions;
    LoginThrottle logins;
    int statusStepSeconds = 0;
    // host:port of the social network, for the addresses both servers hand out. The request's
    // own "Host" field is never used: a forged one would steer redirects and cookies.
    QString socialAuthority;
    UserSource &users;
    // The gateway's: where the link buttons lead. Null in the demo, whose site shows the pages
    // itself and takes plain-text logins.
    const LinkTable *links = nullptr;

    bool isOnline(const ServiceUser &user) const
    {
        return user.onlineAt(QDateTime::currentSecsSinceEpoch(), statusStepSeconds);
    }
};
