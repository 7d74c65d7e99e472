// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QByteArrayList>

#include <vector>

// What decides the window system Quorvel runs on.
struct PlatformEnvironment {
    QByteArray waylandDisplay; // WAYLAND_DISPLAY
    QByteArray display; // DISPLAY
    QByteArray qpaPlatform; // QT_QPA_PLATFORM
    QByteArrayList arguments; // the command line, the program's name first
};

// In a Wayland session with XWayland beside it, the platform Qt is to take instead of its own
// choice: "xcb", with Wayland kept as the fallback should XWayland not answer. On native
// Wayland a client can neither place its windows, nor keep them on top, nor read the clipboard
// while another program has the focus, and the clipboard watch is the program's main job.
// Empty, Qt's own choice, everywhere else and whenever the user chose a platform
// (QT_QPA_PLATFORM, -platform).
QByteArray preferredPlatform(const PlatformEnvironment &environment);

// The environment of this process.
PlatformEnvironment currentPlatformEnvironment(int argc, char *argv[]);

// The command line for the application object: the program's own, with "-platform" and the
// preferred platform put in after the program's name when there is one. Lives as long as the
// application object.
class ApplicationArguments {
public:
    ApplicationArguments(int argc, char *argv[]);
    ApplicationArguments(const ApplicationArguments &) = delete;
    ApplicationArguments &operator=(const ApplicationArguments &) = delete;

    int &count() { return argumentCount; }
    char **values() { return pointers.data(); }

private:
    QByteArray platformOption = QByteArrayLiteral("-platform");
    QByteArray platform;
    std::vector<char *> pointers;
    int argumentCount = 0;
};
