// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

// The start's warm-up thread decodes the window's first pictures beside the main thread, once
// the application object exists; what the window then takes must be the files' own pictures,
// and Qt must keep the main thread as its main one.
#include "app/warmup.h"
#include "resources/picture.h"

#include <QApplication>
#include <QThread>

#include <cstdio>

namespace {

bool wrongThread = false;

void watch(QtMsgType, const QMessageLogContext &, const QString &message)
{
    // Qt's own words for a thread mix-up.
    if (message.contains(QLatin1String("main() thread"))
        || message.contains(QLatin1String("different thread")))
        wrongThread = true;
}

} // namespace

int main(int argc, char *argv[])
{
    qInstallMessageHandler(watch);
    QApplication app(argc, argv);
    {
        WarmUp warmUp;
        warmUp.finish();
    }
    const QString frame = QStringLiteral(":/images/vkframe.png");
    const QImage taken = loadPicture(frame, 1).toImage().convertToFormat(QImage::Format_ARGB32);
    qInstallMessageHandler(nullptr);
    if (wrongThread || QThread::currentThread() != app.thread()) {
        std::fputs("FAIL: Qt complained about threads\n", stderr);
        return 1;
    }
    if (taken != QImage(frame).convertToFormat(QImage::Format_ARGB32)) {
        std::fputs("FAIL: the warm-up's frame differs from the file's\n", stderr);
        return 1;
    }
    std::puts("PASS: pictures decoded ahead, on the application's side of the start");
    return 0;
}
