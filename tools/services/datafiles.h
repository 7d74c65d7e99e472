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

    bool onlineAt(qint64 secondsSinceEpoch, int stepSeconds) const;
};

struct ServiceAccount {
    QString email;
    QString password;
};

// users.txt: UTF-8, one user a line, fields separated by tabs:
//   id  name  avatar-file-or-"-"  WIDTHxHEIGHT-or-"-"  schedule
// accounts.txt: e-mail and password separated by a tab.
// Blank lines and lines starting with "#" are skipped in both.
namespace DataFiles {
std::optional<QList<ServiceUser>> readUsers(QIODevice *device, QString *error);
std::optional<QList<ServiceAccount>> readAccounts(QIODevice *device, QString *error);
} // namespace DataFiles
