// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QStringView>

// Windows-1251 encoding that is safe to call from many threads at once: the table is
// built once from Qt's codec. A letter outside the code page is written as its base letter
// when it has one ("é" as "e"); anything else outside it becomes "?".
namespace Cp1251 {
QByteArray encode(QStringView text);
}
