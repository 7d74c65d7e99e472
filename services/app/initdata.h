// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// quorvel-services --init-data: makes the live gateway's data folder from the demo data's help
// pages and link table, with an empty logins file that only its owner may read. Files already
// in the folder are kept, so it can run before every start. Returns the exit code.
namespace InitData {
int run(const QString &folder, const QString &demoFolder);
}
