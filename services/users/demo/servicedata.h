// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "services/users/demo/datafiles.h"

#include <QByteArray>
#include <QHash>

#include <memory>
#include <mutex>
#include <optional>

// Everything the services answer from, read once at start and never changed afterwards,
// so the server threads share it without locks; only the logins may be read again, and they
// keep a lock of their own.
//   users.txt, accounts.txt   (see datafiles.h)
//   avatars/*.png             the users' pictures, and nophoto.png for users without one
//   help/index.html, help/indexru.html
class ServiceData final {
public:
    static inline const QString noPhotoFile = QStringLiteral("nophoto.png");

    // The gateway answers no demo user: its folder needs no users.txt and no avatars.
    enum class Use { Demo, Gateway };
    static std::optional<ServiceData> load(
        const QString &folder, QString *error, Use use = Use::Demo);

    const QList<ServiceUser> &users() const { return m_users; }
    const ServiceUser *findUser(const QString &id) const;
    // By screen name, without regard to case.
    const ServiceUser *findScreenName(const QString &name) const;
    // The bytes of a picture in the avatars folder, or null when there is no such picture.
    QByteArray picture(const QString &fileName) const { return m_pictures.value(fileName); }
    bool acceptsLogin(const QString &email, const QString &password) const;
    // Live mode: only lines with a password hash count; plain-text passwords are never used.
    bool acceptsHashedLogin(const QString &email, const QString &password) const;
    qsizetype plainTextLogins() const;
    // Reads accounts.txt again; on a mistake keeps the logins it had and says why.
    bool reloadAccounts(QString *error);
    QString accountsFile() const { return m_folder + QStringLiteral("/accounts.txt"); }
    QByteArray helpPage(bool russian) const { return russian ? m_helpRu : m_helpEn; }

private:
    bool loadUsers(const QString &folder, QString *error);
    bool loadAccounts(const QString &folder, QString *error);
    bool loadPictures(const QString &folder, QString *error);
    bool loadHelp(const QString &folder, QString *error);

    QList<ServiceUser> m_users;
    QHash<QString, qsizetype> m_userIndex;
    QHash<QString, qsizetype> m_screenNameIndex;
    using Accounts = std::shared_ptr<const QList<ServiceAccount>>;
    Accounts accounts() const;

    QString m_folder;
    struct AccountsSlot {
        std::mutex mutex;
        Accounts accounts = std::make_shared<const QList<ServiceAccount>>();
    };
    std::shared_ptr<AccountsSlot> m_accounts = std::make_shared<AccountsSlot>();
    QHash<QString, QByteArray> m_pictures;
    QByteArray m_helpEn;
    QByteArray m_helpRu;
};
