// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <mutex>

// HTTPS calls to the network's official API and to its photo servers, through libcurl.
// Certificates are always verified; the token travels only in POST bodies.
class ApiClient final {
public:
    struct Settings {
        QString apiBase; // "https://host/method"
        QString caFile; // empty: the system's store
        QByteArray token;
        QByteArray lang; // the language of the names, as the API's "lang" takes it
    };

    struct Reply {
        bool transferred = false; // false: no whole answer came (see error)
        long status = 0;
        QByteArray body;
        QByteArray contentType;
        QString error;
    };

    static inline constexpr qsizetype maxAnswerBytes = 8 * 1024 * 1024;
    static inline constexpr qsizetype maxPhotoBytes = 2 * 1024 * 1024;

    // Once per process, before any thread calls.
    static void initialise();

    explicit ApiClient(Settings settings);

    // users.get for up to 1,000 IDs or screen names, with the fields "online", "photo_100",
    // "has_photo" and "screen_name", names in the language of the settings.
    Reply usersGet(const QStringList &ids) const;
    // The token for the calls from now on; calls on their way keep the one they had.
    void setToken(const QByteArray &token);
    // A plain GET of an https:// address, for photos.
    Reply fetch(const QString &url, qsizetype maxBytes) const;

private:
    Reply perform(const QByteArray &url, const QByteArray *postFields, qsizetype maxBytes) const;

    Settings m_settings;
    mutable std::mutex m_tokenMutex;
};
