// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/platformchoice.h"

#include <QtGlobal>

namespace {

bool choosesPlatform(const QByteArrayList &arguments)
{
    // Qt takes its options with one dash or two.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QByteArray &argument = arguments.at(i);
        if (argument == "-platform" || argument == "--platform")
            return true;
    }
    return false;
}

} // namespace

QByteArray preferredPlatform(const PlatformEnvironment &environment)
{
    if (environment.waylandDisplay.isEmpty() || environment.display.isEmpty())
        return {};
    if (!environment.qpaPlatform.isEmpty() || choosesPlatform(environment.arguments))
        return {};
    return QByteArrayLiteral("xcb;wayland");
}

PlatformEnvironment currentPlatformEnvironment(int argc, char *argv[])
{
    PlatformEnvironment environment { qgetenv("WAYLAND_DISPLAY"), qgetenv("DISPLAY"),
        qgetenv("QT_QPA_PLATFORM"), {} };
    for (int i = 0; i < argc; ++i)
        environment.arguments.append(QByteArray(argv[i]));
    return environment;
}

ApplicationArguments::ApplicationArguments(int argc, char *argv[])
    : platform(preferredPlatform(currentPlatformEnvironment(argc, argv)))
{
    pointers.assign(argv, argv + argc);
    if (!platform.isEmpty() && !pointers.empty()) {
        const auto afterName = pointers.begin() + 1;
        pointers.insert(afterName, { platformOption.data(), platform.data() });
    }
    argumentCount = int(pointers.size());
    // Qt, as C's main(), may look for the null pointer that ends the list.
    pointers.push_back(nullptr);
}
