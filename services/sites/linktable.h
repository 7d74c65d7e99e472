// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QHash>
#include <QString>

#include <optional>

class QIODevice;

// Where the link buttons lead in live mode. links.txt: UTF-8, one page a line, the page path
// as the program asks for it ("photos.php?act=user&id="), a tab, and the live site's address
// with "{id}" where the user ID goes. Blank lines and lines starting with "#" are skipped.
class LinkTable final {
public:
    static std::optional<LinkTable> read(QIODevice *device, QString *error);

    // The address for the page and user; pages the table lacks go to the user's profile.
    QString target(const QString &pagePath, const QString &id) const;

private:
    QHash<QString, QString> m_targets;
};
