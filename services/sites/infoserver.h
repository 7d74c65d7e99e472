// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "services/http/httpsupport.h"

#include <QString>

struct ServiceState;

// The maker's info server: names, states and pictures without a login, and the help pages,
// for the demo's users and the network's alike.
namespace InfoServer {
// More than one address can carry: longer lists come as a POST body.
inline constexpr qsizetype maxIdsPerList = 5000;

// infoAuthority is this server's own host:port, for the picture addresses it hands out.
void install(HttpSupport::Routes &routes, ServiceState &state, const QString &infoAuthority);
} // namespace InfoServer
