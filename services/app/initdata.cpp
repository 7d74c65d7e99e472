// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/app/initdata.h"

#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

int failed(const QString &why)
{
    std::fprintf(stderr, "quorvel-services: %s\n", qPrintable(why));
    return 1;
}

} // namespace

int InitData::run(const QString &folder, const QString &demoFolder)
{
    const QDir target(folder);
    if (!target.mkpath(QStringLiteral("help")))
        return failed(QStringLiteral("cannot make the folder %1").arg(target.filePath("help")));
    for (const char *name : { "help/index.html", "help/indexru.html", "links.txt" }) {
        const QString to = target.filePath(QLatin1String(name));
        if (QFile::exists(to))
            continue;
        QFile from(QDir(demoFolder).filePath(QLatin1String(name)));
        if (!from.copy(to))
            return failed(QStringLiteral("cannot copy %1 to %2: %3")
                              .arg(from.fileName(), to, from.errorString()));
        // A copy keeps the installed file's read-only mode; the user may want to edit it.
        QFile::setPermissions(to, QFile::permissions(to) | QFile::WriteOwner);
    }
    QFile logins(target.filePath(QStringLiteral("accounts.txt")));
    if (!logins.exists()) {
        // Made empty and closed to others before anything is written to it.
        if (!logins.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return failed(
                QStringLiteral("cannot make %1: %2").arg(logins.fileName(), logins.errorString()));
        logins.close();
        if (!logins.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
            return failed(QStringLiteral("cannot make %1 private: %2")
                              .arg(logins.fileName(), logins.errorString()));
    }
    return 0;
}
