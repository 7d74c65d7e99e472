// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/accounts/addlogin.h"

#include "services/users/demo/datafiles.h"
#include "services/accounts/passwordhash.h"

#include <QFile>

#include <cstdio>
#include <iostream>
#include <string>

#include <termios.h>
#include <unistd.h>

namespace {

int fail(const QString &why)
{
    std::fprintf(stderr, "quorvel-services: %s\n", qPrintable(why));
    return 1;
}

bool isUsableEmail(const QString &email)
{
    return !email.isEmpty() && std::none_of(email.cbegin(), email.cend(), [](QChar c) {
        return c.isSpace() || c.unicode() < 0x20;
    });
}

// One line from standard input, not echoed when it is a terminal.
std::string readPassword()
{
    termios saved {};
    const bool terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios quiet = saved;
        quiet.c_lflag &= tcflag_t(~ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
        std::fprintf(stderr, "Password: ");
    }
    std::string line;
    std::getline(std::cin, line);
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        std::fprintf(stderr, "\n");
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

bool hasLogin(const QString &path, const QString &email, QString *error)
{
    QFile file(path);
    if (!file.exists())
        return false;
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    QString problem;
    const auto accounts = DataFiles::readAccounts(&file, &problem);
    if (!accounts) {
        *error = path + QStringLiteral(", ") + problem;
        return false;
    }
    return std::any_of(accounts->cbegin(), accounts->cend(), [&email](const ServiceAccount &a) {
        return a.email.compare(email, Qt::CaseInsensitive) == 0;
    });
}

} // namespace

int AddLogin::run(const QString &email, const QString &dataFolder)
{
    if (!isUsableEmail(email))
        return fail(QStringLiteral("the e-mail must not be empty or hold blanks"));
    const QString path = dataFolder + QStringLiteral("/accounts.txt");
    QString error;
    if (hasLogin(path, email, &error))
        return fail(
            QStringLiteral("%1 already has a login in %2; remove its line first").arg(email, path));
    if (!error.isEmpty())
        return fail(error);
    const QString password = QString::fromStdString(readPassword());
    if (password.isEmpty())
        return fail(QStringLiteral("no password was given on standard input"));
    const QByteArray hash = PasswordHash::make(password);
    QFile file(path);
    const bool created = !file.exists();
    if (hash.isEmpty() || !file.open(QIODevice::Append)
        || (created && !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
        || file.write(email.toUtf8() + '\t' + hash + '\n') < 0 || !file.flush())
        return fail(QStringLiteral("cannot add the login to %1: %2").arg(path, file.errorString()));
    std::printf("quorvel-services: added a login for %s to %s; services running on that folder "
                "take it within a second\n",
        qPrintable(email), qPrintable(path));
    return 0;
}
