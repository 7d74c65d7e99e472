#pragma once

#include "servicedata.h"
#include "sessionstore.h"

#include <QDateTime>

// What both servers share while they run.
struct ServiceState {
    const ServiceData &data;
    SessionStore sessions;
    int statusStepSeconds = 0;
    // host:port of the social network, for the avatar addresses the info server hands out.
    QString socialAuthority;

    bool isOnline(const ServiceUser &user) const
    {
        return user.onlineAt(QDateTime::currentSecsSinceEpoch(), statusStepSeconds);
    }
};
