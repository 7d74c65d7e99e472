// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "services/http/httpsupport.h"

struct ServiceState;

// The social network's site: login, search page, pictures and the users' pages.
namespace SocialServer {
inline constexpr char sessionCookie[] = "qsid";

void install(HttpSupport::Routes &routes, ServiceState &state);
} // namespace SocialServer
