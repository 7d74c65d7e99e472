// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

// Built where there is no libwayland-client: the watch reads QClipboard alone.
#include "mainwindow/waylandclipboard.h"

struct WaylandClipboard::Private { };

WaylandClipboard::WaylandClipboard() = default;

WaylandClipboard::~WaylandClipboard() = default;

std::unique_ptr<WaylandClipboard> WaylandClipboard::connectTo(const QString &)
{
    return nullptr;
}

QString WaylandClipboard::text() const
{
    return {};
}

bool WaylandClipboard::isConnected() const
{
    return false;
}

QString WaylandClipboard::protocol() const
{
    return {};
}
