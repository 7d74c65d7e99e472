// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The API access token, kept in a file that only its owner may read, like an ssh key.
namespace TokenFile {
// The token, or nullopt with a one-line reason that never holds the file's content.
std::optional<QByteArray> read(const QString &path, QString *error);
} // namespace TokenFile
