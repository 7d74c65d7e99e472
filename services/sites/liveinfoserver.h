// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include "services/http/httpsupport.h"

class LiveUsers;
class ServiceData;

// The info server on live data: the same requests and reply forms as with the demo users.
namespace LiveInfoServer {
// infoAuthority is this server's own host:port, for the avatar addresses it hands out.
void install(HttpSupport::Routes &routes, LiveUsers &users, const ServiceData &data,
    const QString &infoAuthority);
} // namespace LiveInfoServer
