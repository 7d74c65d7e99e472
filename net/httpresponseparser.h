// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "net/httpmessage.h"

#include <QByteArray>

// Splits the bytes of one HTTP/1.1 reply into its header and its body (by length, in chunks,
// or up to the end of the connection). Knows nothing about sockets.
class HttpResponseParser {
public:
    enum class State { Header, Body, Done, Failed };
    static constexpr qsizetype maxHeaderSize = 1024 * 1024;

    void feed(QByteArrayView data);
    // The connection has ended: whatever is pending is judged complete or broken.
    void endOfInput();

    State state() const { return current; }
    // True once, right after the final header has been read (valid or not).
    bool takeHeaderReady() { return std::exchange(headerReady, false); }
    const HttpResponseHeader &header() const { return responseHeader; }
    QByteArray takeBody() { return std::exchange(body, {}); }

private:
    enum class Framing { Length, Chunked, UntilClose };
    enum class ChunkStep { Size, Data, DataEnd, Trailer };

    void readHeader();
    void startBody();
    void readBody();
    bool readChunks();
    bool takeLine(QByteArray *line);
    void finish(State state)
    {
        current = state;
        pending.clear();
        searched = 0;
    }

    State current = State::Header;
    Framing framing = Framing::UntilClose;
    ChunkStep chunkStep = ChunkStep::Size;
    qint64 remaining = 0;
    bool headerReady = false;
    HttpResponseHeader responseHeader;
    QByteArray pending;
    // How much of `pending` was searched for a line or header end without finding one.
    qsizetype searched = 0;
    QByteArray body;
};
