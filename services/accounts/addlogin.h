// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// quorvel-services --add-login: appends an e-mail and a password hash to the accounts file of
// a data folder, reading the password from standard input. Returns the exit code.
namespace AddLogin {
int run(const QString &email, const QString &dataFolder);
}
