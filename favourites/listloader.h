// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "favourites/favouritesfile.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// Reads a favourites file on a thread of its own, so a window can be on screen while a long
// list is read. The thread works only on what it makes itself; take() hands that over whole.
class ListLoader final {
    Q_DISABLE_COPY_MOVE(ListLoader)

public:
    struct Result {
        ListRead read = ListRead::NotAList;
        QList<FavouriteRecord> records;
        // Why the file could not be opened; empty when it was.
        QString error;
    };

    // Starts reading at once.
    explicit ListLoader(const QString &path);
    // Waits for the reading to end.
    ~ListLoader();

    const QString &path() const { return filePath; }
    bool isDone() const;
    // Called once the records are ready: on the reading thread, or at once when they are.
    void whenDone(std::function<void()> callback);
    // Waits for the reading to end and hands the records over; once.
    Result take();

    // For tests: loaders started while this is on do not begin reading until something
    // waits for them, so the list is certain not to be in yet.
    static void holdUntilWaitedFor(bool hold);

private:
    void read();
    void wait();

    const QString filePath;
    const bool held;
    mutable std::mutex mutex;
    std::condition_variable wake;
    bool waitedFor = false;
    bool done = false;
    std::function<void()> onDone;
    Result result;
    std::thread worker;
};
