// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "services/http/httpsupport.h"

struct ServiceState;

// The maker's info server: names, states and pictures without a login, and the help pages.
namespace InfoServer {
void install(HttpSupport::Routes &routes, const ServiceState &state);
}
