// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "apireplies.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

namespace {

// IDs are whole numbers well inside a double's exact range.
constexpr double maxExactId = 9007199254740991.0;

std::optional<ApiReplies::User> readUser(const QJsonValue &value)
{
    const QJsonObject object = value.toObject();
    const QJsonValue id = object.value(QLatin1String("id"));
    const QJsonValue first = object.value(QLatin1String("first_name"));
    const QJsonValue last = object.value(QLatin1String("last_name"));
    const QJsonValue online = object.value(QLatin1String("online"));
    const QJsonValue photo = object.value(QLatin1String("photo_100"));
    const QJsonValue screenName = object.value(QLatin1String("screen_name"));
    const double number = id.toDouble(-1);
    if (!value.isObject() || !id.isDouble() || number < 1 || number > maxExactId
        || number != double(qint64(number)) || !first.isString() || !last.isString()
        || !(online.isUndefined() || online.isDouble())
        || !(photo.isUndefined() || photo.isString())
        || !(screenName.isUndefined() || screenName.isString()))
        return std::nullopt;
    ApiReplies::User user;
    user.id = QString::number(qint64(number));
    user.name = (first.toString() + QLatin1Char(' ') + last.toString()).trimmed();
    // Pages and replies built from the name must stay whole: no line breaks, no NUL.
    for (QChar &c : user.name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char(' ');
    }
    // A deactivated user keeps the name the API gives, and is never shown online.
    user.online = online.toInt() == 1 && !object.contains(QLatin1String("deactivated"));
    user.photoUrl = photo.toString();
    user.screenName = screenName.toString();
    return user;
}

} // namespace

ApiReplies::UsersGet ApiReplies::parseUsersGet(const QByteArray &json)
{
    UsersGet result;
    QJsonParseError parseError {};
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return result;
    const QJsonObject root = document.object();
    if (root.value(QLatin1String("error")).isObject()) {
        const QJsonValue code
            = root.value(QLatin1String("error")).toObject().value(QLatin1String("error_code"));
        if (code.isDouble()) {
            result.kind = UsersGet::Kind::Error;
            result.errorCode = code.toInt();
        }
        return result;
    }
    const QJsonValue response = root.value(QLatin1String("response"));
    if (!response.isArray())
        return result;
    for (const QJsonValue &entry : response.toArray()) {
        const std::optional<User> user = readUser(entry);
        if (!user) {
            result.users.clear();
            return result;
        }
        result.users.append(*user);
    }
    result.kind = UsersGet::Kind::Users;
    return result;
}
