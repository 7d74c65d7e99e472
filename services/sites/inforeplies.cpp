// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/sites/inforeplies.h"

#include "services/sites/cp1251.h"

#include <QStringList>

QString InfoReplies::statusWord(bool online)
{
    return QLatin1String(online ? InfoWire::online : InfoWire::offline);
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
    QStringList lines(InfoWire::avatarLine + 1);
    lines[0] = QLatin1String(marker);
    lines[InfoWire::nameLine] = oneLine;
    lines[InfoWire::statusLine] = statusWord(online);
    lines[InfoWire::avatarLine] = avatarAddress;
    return Cp1251::encode(lines.join(QLatin1Char(InfoWire::lineBreak)));
}

QByteArray InfoReplies::noSuchUser(const QString &id)
{
    return Cp1251::encode(
        QStringLiteral("%1\nNo user with the ID %2").arg(QLatin1String(InfoWire::errorMarker), id));
}

QByteArray InfoReplies::resolvedName(const ServiceUser &user)
{
    return resolvedName(user.id);
}

QByteArray InfoReplies::resolvedName(const QString &id)
{
    return QByteArray(marker) + InfoWire::lineBreak + id.toLatin1();
}

QByteArray InfoReplies::noSuchName(const QString &name)
{
    return Cp1251::encode(QStringLiteral("%1\nNo user with the screen name %2")
                              .arg(QLatin1String(InfoWire::errorMarker), name));
}

QByteArray InfoReplies::multiStatus(const QList<std::pair<QString, QString>> &idsAndWords)
{
    QStringList lines { QLatin1String(marker) };
    for (const auto &[id, word] : idsAndWords)
        lines.append(id + QLatin1Char(InfoWire::idSeparator) + word);
    return Cp1251::encode(lines.join(QLatin1Char(InfoWire::lineBreak)));
}
