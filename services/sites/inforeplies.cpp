// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/sites/inforeplies.h"

#include "services/sites/cp1251.h"

#include <QStringList>

QString InfoReplies::statusWord(bool online)
{
    return online ? QStringLiteral("online") : QStringLiteral("offline");
}

QByteArray InfoReplies::userInfo(const ServiceUser &user, bool online, const QString &avatarAddress)
{
    return userInfo(user.name, online, avatarAddress);
}

QByteArray InfoReplies::userInfo(const QString &name, bool online, const QString &avatarAddress)
{
    QString oneLine = name;
    for (QChar &c : oneLine) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char(' ');
    }
    const QStringList lines { QLatin1String(marker), oneLine, statusWord(online), avatarAddress };
    return Cp1251::encode(lines.join(QLatin1Char('\n')));
}

QByteArray InfoReplies::noSuchUser(const QString &id)
{
    return Cp1251::encode(QStringLiteral("VK: Error\nNo user with the ID %1").arg(id));
}

QByteArray InfoReplies::resolvedName(const ServiceUser &user)
{
    return resolvedName(user.id);
}

QByteArray InfoReplies::resolvedName(const QString &id)
{
    return QByteArray(marker) + '\n' + id.toLatin1();
}

QByteArray InfoReplies::noSuchName(const QString &name)
{
    return Cp1251::encode(QStringLiteral("VK: Error\nNo user with the screen name %1").arg(name));
}

QByteArray InfoReplies::multiStatus(const QList<std::pair<QString, QString>> &idsAndWords)
{
    QStringList lines { QLatin1String(marker) };
    for (const auto &[id, word] : idsAndWords)
        lines.append(id + QLatin1Char('=') + word);
    return Cp1251::encode(lines.join(QLatin1Char('\n')));
}
