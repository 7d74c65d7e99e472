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
inline constexpr int errorFloodControl = 9;
inline constexpr int errorCaptchaNeeded = 14;
inline constexpr int errorApplicationAuthorization = 28;
inline constexpr int errorRateLimit = 29;
inline constexpr int errorInvalidUserId = 113;
inline constexpr int errorTokenExpired = 1117;

struct User {
    QString id; // decimal, as the API numbers it
    QString name; // first and last name joined by a blank, or the one of them given
    bool online = false;
    QString photoUrl; // empty when the user has no photo of their own
    QString screenName; // as the API spells it; empty when not given
    bool deleted = false; // a deleted account: no longer anybody's page
};

struct UsersGet {
    enum class Kind { Users, Error, Malformed };
    Kind kind = Kind::Malformed;
    int errorCode = 0;
    QList<User> users;
};

// users.get with the fields "online", "photo_100", "has_photo" and "screen_name". Only an
// entry's "id" is required: a field that is missing or of another type counts for that entry
// alone, and an entry without a usable ID is left out. An answer that is not a JSON object
// holding a "response" list or an "error" is Malformed.
UsersGet parseUsersGet(const QByteArray &json);

// The photo addresses the site gives users without a picture of their own: the camera and
// the deactivated-page placeholders.
bool isPlaceholderPhoto(const QString &url);
} // namespace ApiReplies
