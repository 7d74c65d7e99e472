// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/users/demo/servicedata.h"

#include "services/accounts/passwordhash.h"

#include <QFile>

#include <algorithm>

namespace {

std::optional<QByteArray> readWhole(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    return file.readAll();
}

template<typename Reader> auto readDataFile(const QString &path, Reader read, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return decltype(read(&file, error))();
    }
    QString problem;
    auto records = read(&file, &problem);
    if (!records)
        *error = path + QStringLiteral(", ") + problem;
    return records;
}

} // namespace

std::optional<ServiceData> ServiceData::load(const QString &folder, QString *error, Use use)
{
    ServiceData data;
    data.m_folder = folder;
    const bool demo = use == Use::Demo;
    if ((!demo || data.loadUsers(folder, error)) && data.loadAccounts(folder, error)
        && (!demo || data.loadPictures(folder, error)) && data.loadHelp(folder, error))
        return data;
    return std::nullopt;
}

bool ServiceData::loadUsers(const QString &folder, QString *error)
{
    const std::optional<QList<ServiceUser>> users
        = readDataFile(folder + QStringLiteral("/users.txt"), DataFiles::readUsers, error);
    if (!users)
        return false;
    m_users = *users;
    for (qsizetype i = 0; i < m_users.size(); ++i) {
        m_userIndex.insert(m_users[i].id, i);
        if (!m_users[i].screenName.isEmpty())
            m_screenNameIndex.insert(m_users[i].screenName.toLower(), i);
    }
    return true;
}

bool ServiceData::loadAccounts(const QString &folder, QString *error)
{
    const std::optional<QList<ServiceAccount>> accounts
        = readDataFile(folder + QStringLiteral("/accounts.txt"), DataFiles::readAccounts, error);
    if (!accounts)
        return false;
    std::lock_guard lock(m_accounts->mutex);
    m_accounts->accounts = std::make_shared<const QList<ServiceAccount>>(*accounts);
    return true;
}

bool ServiceData::reloadAccounts(QString *error)
{
    return loadAccounts(m_folder, error);
}

ServiceData::Accounts ServiceData::accounts() const
{
    std::lock_guard lock(m_accounts->mutex);
    return m_accounts->accounts;
}

bool ServiceData::loadPictures(const QString &folder, QString *error)
{
    QStringList files { noPhotoFile };
    for (const ServiceUser &user : m_users) {
        if (!user.avatarFile.isEmpty())
            files.append(user.avatarFile);
    }
    for (const QString &name : files) {
        if (m_pictures.contains(name))
            continue;
        const std::optional<QByteArray> bytes = readWhole(folder + "/avatars/" + name, error);
        if (!bytes)
            return false;
        m_pictures.insert(name, *bytes);
    }
    return true;
}

bool ServiceData::loadHelp(const QString &folder, QString *error)
{
    const std::optional<QByteArray> en = readWhole(folder + "/help/index.html", error);
    const std::optional<QByteArray> ru
        = en ? readWhole(folder + "/help/indexru.html", error) : std::nullopt;
    if (!ru)
        return false;
    m_helpEn = *en;
    m_helpRu = *ru;
    return true;
}

const ServiceUser *ServiceData::findUser(const QString &id) const
{
    const auto it = m_userIndex.constFind(id);
    return it == m_userIndex.cend() ? nullptr : &m_users[*it];
}

const ServiceUser *ServiceData::findScreenName(const QString &name) const
{
    const auto it = m_screenNameIndex.constFind(name.toLower());
    return it == m_screenNameIndex.cend() ? nullptr : &m_users[*it];
}

bool ServiceData::acceptsLogin(const QString &email, const QString &password) const
{
    const Accounts all = accounts();
    for (const ServiceAccount &account : *all) {
        if (account.email.compare(email, Qt::CaseInsensitive) == 0 && account.password == password)
            return true;
    }
    return false;
}

bool ServiceData::acceptsHashedLogin(const QString &email, const QString &password) const
{
    const Accounts all = accounts();
    for (const ServiceAccount &account : *all) {
        if (account.email.compare(email, Qt::CaseInsensitive) == 0
            && PasswordHash::isHash(account.password))
            return PasswordHash::verify(password, account.password);
    }
    return false;
}

qsizetype ServiceData::plainTextLogins() const
{
    const Accounts all = accounts();
    return std::count_if(all->cbegin(), all->cend(),
        [](const ServiceAccount &account) { return !PasswordHash::isHash(account.password); });
}
