// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/users/demo/datafiles.h"

#include <QIODevice>
#include <QRegularExpression>
#include <QSet>

namespace {

bool isDigits(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    return digits.match(text).hasMatch();
}

std::optional<QSize> parseSize(const QString &text)
{
    static const QRegularExpression size(QStringLiteral("^([1-9][0-9]{0,3})x([1-9][0-9]{0,3})$"));
    const QRegularExpressionMatch m = size.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    return QSize(m.captured(1).toInt(), m.captured(2).toInt());
}

// Reads the device's meaningful lines, each split at tabs, with their line numbers.
QList<std::pair<int, QStringList>> readRecords(QIODevice *device)
{
    QList<std::pair<int, QStringList>> records;
    int number = 0;
    while (!device->atEnd()) {
        ++number;
        QString line = QString::fromUtf8(device->readLine());
        while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        records.append({ number, line.split(QLatin1Char('\t')) });
    }
    return records;
}

QString screenNameProblem(const QString &name, const QSet<QString> &seenNames)
{
    if (!DataFiles::isScreenName(name) || DataFiles::isIdAddress(name))
        return QStringLiteral("\"%1\" is not a screen name").arg(name);
    if (seenNames.contains(name.toLower()))
        return QStringLiteral("the screen name %1 is listed twice").arg(name);
    return {};
}

QString userProblem(const QStringList &fields, const QSet<QString> &seenIds,
    const QSet<QString> &seenNames, ServiceUser *user)
{
    static const QRegularExpression pictureName(QStringLiteral("^[A-Za-z0-9_-]+\\.png$"));
    static const QRegularExpression schedule(QStringLiteral("^[o-]+$"));
    if (fields.size() != 5 && fields.size() != 6)
        return QStringLiteral("expected 5 or 6 tab-separated fields, found %1").arg(fields.size());
    if (!isDigits(fields[0]))
        return QStringLiteral("the ID \"%1\" is not a run of digits").arg(fields[0]);
    if (seenIds.contains(fields[0]))
        return QStringLiteral("the ID %1 is listed twice").arg(fields[0]);
    if (fields[1].trimmed().isEmpty())
        return QStringLiteral("the name is empty");
    const bool hasAvatar = fields[2] != QLatin1String("-");
    if (hasAvatar && !pictureName.match(fields[2]).hasMatch())
        return QStringLiteral("\"%1\" is not a picture file name").arg(fields[2]);
    const std::optional<QSize> size = parseSize(fields[3]);
    if (hasAvatar != size.has_value())
        return QStringLiteral("a picture needs a size WIDTHxHEIGHT, and no picture \"-\"");
    if (!schedule.match(fields[4]).hasMatch())
        return QStringLiteral("the schedule may hold only \"o\" and \"-\"");
    const QString screenName = fields.value(5);
    if (fields.size() == 6) {
        if (const QString problem = screenNameProblem(screenName, seenNames); !problem.isEmpty())
            return problem;
    }
    *user = { fields[0], fields[1], hasAvatar ? fields[2] : QString(), size.value_or(QSize()),
        fields[4], screenName };
    return {};
}

} // namespace

bool ServiceUser::onlineAt(qint64 secondsSinceEpoch, int stepSeconds) const
{
    if (schedule.isEmpty())
        return false;
    const qint64 step = stepSeconds > 0 ? secondsSinceEpoch / stepSeconds : 0;
    return schedule.at(int(step % schedule.size())) == QLatin1Char('o');
}

bool DataFiles::isScreenName(const QString &text)
{
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9_.]{2,32}$"));
    return name.match(text).hasMatch();
}

bool DataFiles::isIdAddress(const QString &text)
{
    static const QRegularExpression idAddress(
        QStringLiteral("^id[0-9]+$"), QRegularExpression::CaseInsensitiveOption);
    return idAddress.match(text).hasMatch();
}

std::optional<QList<ServiceUser>> DataFiles::readUsers(QIODevice *device, QString *error)
{
    QList<ServiceUser> users;
    QSet<QString> seenIds;
    QSet<QString> seenNames;
    for (const auto &[number, fields] : readRecords(device)) {
        ServiceUser user;
        const QString problem = userProblem(fields, seenIds, seenNames, &user);
        if (!problem.isEmpty()) {
            *error = QStringLiteral("line %1: %2").arg(number).arg(problem);
            return std::nullopt;
        }
        seenIds.insert(user.id);
        if (!user.screenName.isEmpty())
            seenNames.insert(user.screenName.toLower());
        users.append(user);
    }
    return users;
}

std::optional<QList<ServiceAccount>> DataFiles::readAccounts(QIODevice *device, QString *error)
{
    QList<ServiceAccount> accounts;
    for (const auto &[number, fields] : readRecords(device)) {
        if (fields.size() != 2 || fields[0].isEmpty() || fields[1].isEmpty()) {
            *error = QStringLiteral("line %1: expected an e-mail and a password separated by a tab")
                         .arg(number);
            return std::nullopt;
        }
        accounts.append({ fields[0], fields[1] });
    }
    return accounts;
}
