// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QSize>
#include <QString>

#include <optional>

class QIODevice;

// One member of the social network as the services know it.
struct ServiceUser {
    QString id;
    QString name;
    QString avatarFile; // a picture in the avatars folder; empty when the user has none
    QSize avatarSize;
    // One character per step of the status clock: 'o' online, '-' offline, repeating.
    QString schedule;
    // The address name of the user's page ("vk.com/anna.smirnova"); empty when none.
    QString screenName;

    bool onlineAt(qint64 secondsSinceEpoch, int stepSeconds) const;
};

struct ServiceAccount {
    QString email;
    QString password;
};

// users.txt: UTF-8, one user a line, fields separated by tabs:
//   id  name  avatar-file-or-"-"  WIDTHxHEIGHT-or-"-"  schedule  [screen-name]
// A screen name is 2 to 32 characters from "A-Z a-z 0-9 _ .", unique without regard to case,
// and not "id" + digits (such an address names the user with that ID).
// accounts.txt: e-mail and password separated by a tab.
// Blank lines and lines starting with "#" are skipped in both.
namespace DataFiles {
bool isScreenName(const QString &text);
// "id" + digits, in any case: the address of the user with that ID, never a screen name.
bool isIdAddress(const QString &text);
std::optional<QList<ServiceUser>> readUsers(QIODevice *device, QString *error);
std::optional<QList<ServiceAccount>> readAccounts(QIODevice *device, QString *error);
} // namespace DataFiles
