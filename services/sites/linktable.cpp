// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/sites/linktable.h"

#include <QIODevice>

std::optional<LinkTable> LinkTable::read(QIODevice *device, QString *error)
{
    LinkTable table;
    int number = 0;
    while (!device->atEnd()) {
        ++number;
        const QString line = QString::fromUtf8(device->readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'), Qt::SkipEmptyParts);
        if (fields.size() != 2 || !fields[1].startsWith(QLatin1String("https://"))
            || !fields[1].contains(QLatin1String("{id}"))) {
            *error = QStringLiteral("line %1: expected a page path, a tab and an https:// "
                                    "address holding {id}")
                         .arg(number);
            return std::nullopt;
        }
        table.m_targets.insert(fields[0], fields[1]);
    }
    return table;
}

QString LinkTable::target(const QString &pagePath, const QString &id) const
{
    QString address = m_targets.value(pagePath, QStringLiteral("https://vk.ru/id{id}"));
    return address.replace(QLatin1String("{id}"), id);
}
