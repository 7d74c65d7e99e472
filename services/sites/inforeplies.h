// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "net/infowire.h"
#include "services/users/demo/datafiles.h"

#include <QByteArray>
#include <QList>

// Bodies of the info server's text replies, in the form net/infowire.h describes.
namespace InfoReplies {
inline constexpr const char *marker = InfoWire::marker;

QString statusWord(bool online);
// Marker, display name, status word, avatar address (empty when the user has none).
QByteArray userInfo(const ServiceUser &user, bool online, const QString &avatarAddress);
// The same for a name from elsewhere; control characters in it become blanks, so it stays
// one line.
QByteArray userInfo(const QString &name, bool online, const QString &avatarAddress);
// Deliberately without the marker, so a client treats it as unreadable.
QByteArray noSuchUser(const QString &id);
// Marker, then the ID of the user a screen name belongs to.
QByteArray resolvedName(const ServiceUser &user);
QByteArray resolvedName(const QString &id);
// Without the marker, as noSuchUser.
QByteArray noSuchName(const QString &name);
// Marker, then "ID=word" per requested ID in the order asked; unknown IDs are "unknown".
QByteArray multiStatus(const QList<std::pair<QString, QString>> &idsAndWords);
} // namespace InfoReplies
