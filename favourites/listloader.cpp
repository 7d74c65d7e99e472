// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "favourites/listloader.h"

#include <QFile>

#include <atomic>

namespace {
std::atomic<bool> holdLoaders { false };
} // namespace

ListLoader::ListLoader(const QString &path)
    : filePath(path)
    , held(holdLoaders.load())
{
    worker = std::thread([this] { read(); });
}

ListLoader::~ListLoader()
{
    wait();
}

void ListLoader::holdUntilWaitedFor(bool hold)
{
    holdLoaders = hold;
}

void ListLoader::read()
{
    {
        std::unique_lock lock(mutex);
        wake.wait(lock, [this] { return !held || waitedFor; });
    }
    Result list;
    {
        QFile file(filePath);
        // The reader jumps over the pictures; a buffer would read them all the same.
        if (file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            list.read = readFavourites(&file, &list.records);
        else
            list.error = file.errorString();
    }
    std::function<void()> callback;
    {
        const std::lock_guard lock(mutex);
        result = std::move(list);
        done = true;
        callback = std::move(onDone);
    }
    if (callback)
        callback();
}

bool ListLoader::isDone() const
{
    const std::lock_guard lock(mutex);
    return done;
}

void ListLoader::whenDone(std::function<void()> callback)
{
    {
        const std::lock_guard lock(mutex);
        if (!done) {
            onDone = std::move(callback);
            return;
        }
    }
    callback();
}

void ListLoader::wait()
{
    {
        const std::lock_guard lock(mutex);
        waitedFor = true;
    }
    wake.notify_all();
    if (worker.joinable())
        worker.join();
}

ListLoader::Result ListLoader::take()
{
    wait();
    return std::move(result);
}
