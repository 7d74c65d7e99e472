// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

// The start's warm-up thread uses Qt before the application object exists. Qt takes the first
// thread that asks for its thread data as the main thread, so a warm-up that came first would
// leave the application object, its timers and its event loop on the wrong thread. The
// warm-up is finished here before the application object is made, the case a slow main
// thread meets at random.
#include "app/warmup.h"
#include "resources/picture.h"

#include <QApplication>
#include <QThread>

#include <cstdio>

namespace {

bool mainThreadTaken = false;

void watch(QtMsgType, const QMessageLogContext &, const QString &message)
{
    // Qt's own word for the fault.
    if (message.contains(QLatin1String("not created in the main() thread")))
        mainThreadTaken = true;
}

} // namespace

int main(int argc, char *argv[])
{
    {
        WarmUp warmUp;
        warmUp.finish();
    }
    qInstallMessageHandler(watch);
    QApplication app(argc, argv);
    qInstallMessageHandler(nullptr);
    if (mainThreadTaken) {
        std::fputs("FAIL: the warm-up thread was taken for the main thread\n", stderr);
        return 1;
    }
    // What the warm-up decoded is the files' own.
    const QString frame = QStringLiteral(":/images/vkframe.png");
    if (loadPicture(frame, 1).toImage().convertToFormat(QImage::Format_ARGB32)
        != QImage(frame).convertToFormat(QImage::Format_ARGB32)) {
        std::fputs("FAIL: the warm-up's frame differs from the file's\n", stderr);
        return 1;
    }
    std::puts("PASS: the main thread stays the main thread; pictures decoded ahead");
    return 0;
}
