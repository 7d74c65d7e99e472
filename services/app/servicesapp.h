// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// quorvel-services from its command line to its exit: options, data, the two servers, reloads.
namespace ServicesApp {
int run(int argc, char *argv[]);
}
