// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/users/live/apiclient.h"

#include <curl/curl.h>

#include <memory>

namespace {

constexpr long connectTimeoutMs = 10000;
constexpr long totalTimeoutMs = 20000;
constexpr char apiVersion[] = "5.199";
constexpr char userFields[] = "online,photo_100,has_photo,screen_name";

struct Sink {
    QByteArray *body;
    qsizetype maxBytes;
};

size_t collect(char *data, size_t size, size_t count, void *userData)
{
    auto *sink = static_cast<Sink *>(userData);
    const size_t bytes = size * count;
    // Returning less than was given makes libcurl stop with a write error.
    if (sink->body->size() + qsizetype(bytes) > sink->maxBytes)
        return 0;
    sink->body->append(data, qsizetype(bytes));
    return bytes;
}

QByteArray formField(CURL *handle, const char *name, const QByteArray &value)
{
    char *escaped = curl_easy_escape(handle, value.constData(), int(value.size()));
    const QByteArray field = QByteArray(name) + '=' + escaped;
    curl_free(escaped);
    return field;
}

} // namespace

void ApiClient::initialise()
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
}

ApiClient::ApiClient(Settings settings)
    : m_settings(std::move(settings))
{
    while (m_settings.apiBase.endsWith(QLatin1Char('/')))
        m_settings.apiBase.chop(1);
}

ApiClient::Reply ApiClient::usersGet(const QStringList &ids) const
{
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> escaper(
        curl_easy_init(), curl_easy_cleanup);
    QByteArray token;
    {
        std::lock_guard lock(m_tokenMutex);
        token = m_settings.token;
    }
    // IDs are digits and screen names letters, digits, "_" and ".": none of them, nor the
    // commas between, needs escaping.
    const QByteArray fields = "user_ids=" + ids.join(QLatin1Char(',')).toLatin1() + '&'
        + formField(escaper.get(), "fields", userFields) + '&'
        + formField(escaper.get(), "lang", m_settings.lang) + '&'
        + formField(escaper.get(), "v", apiVersion) + '&'
        + formField(escaper.get(), "access_token", token);
    return perform(
        (m_settings.apiBase + QStringLiteral("/users.get")).toUtf8(), &fields, maxAnswerBytes);
}

void ApiClient::setToken(const QByteArray &token)
{
    std::lock_guard lock(m_tokenMutex);
    m_settings.token = token;
}

ApiClient::Reply ApiClient::fetch(const QString &url, qsizetype maxBytes) const
{
    return perform(url.toUtf8(), nullptr, maxBytes);
}

ApiClient::Reply ApiClient::perform(
    const QByteArray &url, const QByteArray *postFields, qsizetype maxBytes) const
{
    Reply reply;
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(
        curl_easy_init(), curl_easy_cleanup);
    if (!handle) {
        reply.error = QStringLiteral("cannot start a transfer");
        return reply;
    }
    CURL *curl = handle.get();
    char errorText[CURL_ERROR_SIZE] = {};
    Sink sink { &reply.body, maxBytes };
    const QByteArray caFile = m_settings.caFile.toLocal8Bit();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, totalTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
        curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr);
    }
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(maxBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "quorvel-services");
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    if (postFields) {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(postFields->size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, postFields->constData());
    }
    const CURLcode result = curl_easy_perform(curl);
    if (result != CURLE_OK) {
        // libcurl's messages name the address and the cause, never the POST body.
        reply.error = QString::fromLatin1(errorText[0] ? errorText : curl_easy_strerror(result));
        reply.body.clear();
        return reply;
    }
    char *contentType = nullptr;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &contentType);
    reply.contentType = contentType ? QByteArray(contentType) : QByteArray();
    reply.transferred = true;
    return reply;
}
