// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGHUP and SIGINT into a signal of the event loop, so that a logout
// without a session manager, or Ctrl+C in a terminal, ends the program the orderly way
// (settings and list saved). The handler itself only writes a byte to a pipe. On systems
// without these signals it does nothing. One at a time.
// catchEarly() installs the handlers alone, first thing in main(): a signal that comes before
// the event loop runs waits in the pipe, and the object made later reads it at once.
class QuitSignals final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QuitSignals)

public:
    explicit QuitSignals(QObject *parent = nullptr);
    ~QuitSignals() override;

    static void catchEarly();

signals:
    void received(int signal);

private:
    void readPipe();

    QSocketNotifier *notifier = nullptr;
};
