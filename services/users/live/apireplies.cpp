// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/users/live/apireplies.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <optional>

namespace {

// IDs are whole numbers well inside a double's exact range.
constexpr double maxExactId = 9007199254740991.0;

QString stringField(const QJsonObject &object, QLatin1String key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : QString();
}

// Pages and replies built from the name must stay whole: no line breaks, no NUL.
QString printable(QString text)
{
    for (QChar &c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char(' ');
    }
    return text;
}

std::optional<ApiReplies::User> readUser(const QJsonValue &value)
{
    const QJsonObject object = value.toObject();
    const QJsonValue id = object.value(QLatin1String("id"));
    const double number = id.toDouble(-1);
    if (!value.isObject() || !id.isDouble() || number < 1 || number > maxExactId
        || number != double(qint64(number)))
        return std::nullopt;
    ApiReplies::User user;
    user.id = QString::number(qint64(number));
    const QString first = stringField(object, QLatin1String("first_name")).trimmed();
    const QString last = stringField(object, QLatin1String("last_name")).trimmed();
    user.name = printable(
        first.isEmpty() || last.isEmpty() ? first + last : first + QLatin1Char(' ') + last);
    const QJsonValue deactivated = object.value(QLatin1String("deactivated"));
    user.deleted = deactivated.toString() == QLatin1String("deleted");
    // A banned or otherwise deactivated user keeps the name, is never online and has no photo.
    const bool active = deactivated.isUndefined() || deactivated.isNull();
    const QJsonValue online = object.value(QLatin1String("online"));
    user.online = active && online.isDouble() && online.toInt() == 1;
    const QJsonValue hasPhoto = object.value(QLatin1String("has_photo"));
    const QString photo = stringField(object, QLatin1String("photo_100"));
    if (active && !(hasPhoto.isDouble() && hasPhoto.toInt() == 0)
        && photo.startsWith(QLatin1String("https://")) && !ApiReplies::isPlaceholderPhoto(photo))
        user.photoUrl = photo;
    user.screenName = stringField(object, QLatin1String("screen_name"));
    return user;
}

} // namespace

bool ApiReplies::isPlaceholderPhoto(const QString &url)
{
    const QString path = QUrl(url).path();
    return path.startsWith(QLatin1String("/images/camera_"))
        || path.startsWith(QLatin1String("/images/deactivated_"));
}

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
        if (const std::optional<User> user = readUser(entry))
            result.users.append(*user);
    }
    result.kind = UsersGet::Kind::Users;
    return result;
}
