// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/quitsignals.h"

#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const int quitSignals[] = { SIGTERM, SIGHUP, SIGINT };
int pipeEnds[2] = { -1, -1 };

void onSignal(int signal)
{
    const int saved = errno;
    const char byte = char(signal);
    // Nothing else is safe here; a full pipe means a quit is already on its way.
    [[maybe_unused]] const auto written = ::write(pipeEnds[0], &byte, 1);
    errno = saved;
}

struct sigaction previous[std::size(quitSignals)];

void installHandler()
{
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(quitSignals); ++i) {
        sigaction(quitSignals[i], nullptr, &previous[i]);
        // A signal ignored from the start (nohup) stays ignored.
        if (previous[i].sa_handler != SIG_IGN)
            sigaction(quitSignals[i], &action, nullptr);
    }
}

void restoreHandlers()
{
    for (size_t i = 0; i < std::size(quitSignals); ++i)
        sigaction(quitSignals[i], &previous[i], nullptr);
}

bool openPipe()
{
    if (pipeEnds[0] >= 0)
        return true;
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pipeEnds) != 0)
        return false;
    // Not handed to the browser the program starts; SOCK_CLOEXEC is not everywhere.
    for (const int end : pipeEnds)
        ::fcntl(end, F_SETFD, FD_CLOEXEC);
    ::fcntl(pipeEnds[0], F_SETFL, ::fcntl(pipeEnds[0], F_GETFL) | O_NONBLOCK);
    installHandler();
    return true;
}

} // namespace

void QuitSignals::catchEarly()
{
    openPipe();
}

QuitSignals::QuitSignals(QObject *parent)
    : QObject(parent)
{
    if (!openPipe())
        return;
    notifier = new QSocketNotifier(pipeEnds[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &QuitSignals::readPipe);
}

QuitSignals::~QuitSignals()
{
    if (!notifier)
        return;
    restoreHandlers();
    delete notifier;
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

void QuitSignals::readPipe()
{
    char byte = 0;
    if (::read(pipeEnds[1], &byte, 1) == 1)
        emit received(int(byte));
}

#else

QuitSignals::QuitSignals(QObject *parent)
    : QObject(parent)
{
}

QuitSignals::~QuitSignals() = default;

void QuitSignals::catchEarly()
{
}

void QuitSignals::readPipe()
{
}

#endif
