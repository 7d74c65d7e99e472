// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

// One process of tst_singleinstance: claims the instance in FOLDER and reports on stdout.
// Arguments: FOLDER SHOWS-BEFORE-QUIT [ANSWER-TIMEOUT-MS]. A primary says "primary", then
// "shown" for each show request, and quits after SHOWS-BEFORE-QUIT of them (0: at once).
#include "app/singleinstance.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

void say(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    SingleInstance instance(args.at(1), QStringLiteral("quorvel-test"));
    if (args.size() > 3)
        instance.setAnswerTimeout(args.at(3).toInt());

    switch (instance.start()) {
    case SingleInstance::Role::Secondary:
        say("secondary");
        return 0;
    case SingleInstance::Role::Unanswered:
        say("unanswered");
        return 3;
    case SingleInstance::Role::Primary:
        say("primary");
        break;
    }
    const int showsBeforeQuit = args.at(2).toInt();
    int shows = 0;
    QObject::connect(&instance, &SingleInstance::showRequested, &app, [&] {
        say("shown");
        if (++shows == showsBeforeQuit)
            app.quit();
    });
    return showsBeforeQuit == 0 ? 0 : app.exec();
}
