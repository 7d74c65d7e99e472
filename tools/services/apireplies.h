// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Answers of the network's official API, read with QJsonDocument.
namespace ApiReplies {
inline constexpr int errorAuthorization = 5;
inline constexpr int errorTooManyPerSecond = 6;
inline constexpr int errorInvalidUserId = 113;

struct User {
    QString id; // decimal, as the API numbers it
    QString name; // first and last name joined by a blank
    bool online = false;
    QString photoUrl;
    QString screenName; // as the API spells it; empty when not given
};

struct UsersGet {
    enum class Kind { Users, Error, Malformed };
    Kind kind = Kind::Malformed;
    int errorCode = 0;
    QList<User> users;
};

// users.get with the fields "online", "photo_100" and "screen_name". An answer of another shape, or
// with one entry of another shape, is Malformed as a whole: half a list must not be taken for the
// list.
UsersGet parseUsersGet(const QByteArray &json);
} // namespace ApiReplies
