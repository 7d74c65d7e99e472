// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/httpresponseparser.h"

namespace {

// A chunk's size line, its end and the trailer's lines are short; past this it is no reply.
constexpr qsizetype maxChunkLine = 64 * 1024;

// Where the header ends, searching from `from`: bytes before it were searched already.
qsizetype headerEnd(const QByteArray &data, qsizetype from, qsizetype *blockLength)
{
    const qsizetype crlf = data.indexOf("\r\n\r\n", from);
    const qsizetype lf = data.indexOf("\n\n", from);
    if (lf >= 0 && (crlf < 0 || lf < crlf)) {
        *blockLength = lf;
        return lf + 2;
    }
    if (crlf >= 0) {
        *blockLength = crlf;
        return crlf + 4;
    }
    return -1;
}

} // namespace

void HttpResponseParser::feed(QByteArrayView data)
{
    if (current == State::Done || current == State::Failed)
        return;
    pending.append(data);
    if (current == State::Header)
        readHeader();
    if (current == State::Body)
        readBody();
}

void HttpResponseParser::endOfInput()
{
    if (current == State::Header) {
        // Cut short inside the header: what was complete and wrong is reported as not valid,
        // a good start as a broken connection.
        const qsizetype lastLineEnd = pending.lastIndexOf('\n');
        const bool garbage = lastLineEnd < 0
            ? !pending.startsWith("HTTP/") && !QByteArrayView("HTTP/").startsWith(pending)
            : !HttpResponseHeader::parse(QByteArrayView(pending).first(lastLineEnd)).valid;
        if (garbage) {
            responseHeader = {};
            headerReady = true;
        }
        finish(State::Failed);
        return;
    }
    if (current == State::Body && framing == Framing::UntilClose) {
        finish(State::Done);
        return;
    }
    if (current != State::Done)
        finish(State::Failed);
}

void HttpResponseParser::readHeader()
{
    for (;;) {
        qsizetype blockLength = 0;
        // A header trickled in byte by byte must not be searched from its start every time.
        const qsizetype end = headerEnd(pending, qMax<qsizetype>(0, searched - 3), &blockLength);
        searched = end < 0 ? pending.size() : 0;
        if (end < 0 && pending.size() > maxHeaderSize) {
            finish(State::Failed);
            return;
        }
        if (end < 0) {
            // A status line that cannot begin a reply needs no more bytes to be judged.
            if (pending.size() >= 5 && !pending.startsWith("HTTP/")) {
                responseHeader = {};
                headerReady = true;
                finish(State::Failed);
            }
            return;
        }
        responseHeader = HttpResponseHeader::parse(QByteArrayView(pending).first(blockLength));
        pending.remove(0, end);
        if (!responseHeader.valid) {
            headerReady = true;
            finish(State::Failed);
            return;
        }
        if (responseHeader.statusCode >= 200 || responseHeader.statusCode < 100)
            break;
    }
    headerReady = true;
    startBody();
}

void HttpResponseParser::startBody()
{
    current = State::Body;
    const int status = responseHeader.statusCode;
    if (status == 204 || status == 304) {
        framing = Framing::Length;
        remaining = 0;
        return;
    }
    if (responseHeader.value(u"transfer-encoding")
            .contains(QLatin1String("chunked"), Qt::CaseInsensitive)) {
        framing = Framing::Chunked;
        return;
    }
    bool ok = false;
    const qint64 length = responseHeader.value(u"content-length").toLongLong(&ok);
    if (ok && length >= 0) {
        framing = Framing::Length;
        remaining = length;
    }
}

void HttpResponseParser::readBody()
{
    switch (framing) {
    case Framing::UntilClose:
        body += std::exchange(pending, {});
        return;
    case Framing::Length: {
        const qsizetype take = qsizetype(qMin<qint64>(remaining, pending.size()));
        body += QByteArrayView(pending).first(take);
        pending.remove(0, take);
        remaining -= take;
        if (remaining == 0)
            finish(State::Done);
        return;
    }
    case Framing::Chunked:
        if (!readChunks())
            finish(State::Failed);
        return;
    }
}

bool HttpResponseParser::readChunks()
{
    QByteArray line;
    for (;;) {
        switch (chunkStep) {
        case ChunkStep::Size: {
            if (!takeLine(&line))
                return pending.size() <= maxChunkLine;
            const qsizetype extension = line.indexOf(';');
            if (extension >= 0)
                line.truncate(extension);
            bool ok = false;
            remaining = line.trimmed().toLongLong(&ok, 16);
            if (!ok || remaining < 0)
                return false;
            chunkStep = remaining == 0 ? ChunkStep::Trailer : ChunkStep::Data;
            break;
        }
        case ChunkStep::Data: {
            const qsizetype take = qsizetype(qMin<qint64>(remaining, pending.size()));
            body += QByteArrayView(pending).first(take);
            pending.remove(0, take);
            remaining -= take;
            if (remaining > 0)
                return true;
            chunkStep = ChunkStep::DataEnd;
            break;
        }
        case ChunkStep::DataEnd:
            if (!takeLine(&line))
                return pending.size() <= maxChunkLine;
            if (!line.isEmpty())
                return false;
            chunkStep = ChunkStep::Size;
            break;
        case ChunkStep::Trailer:
            if (!takeLine(&line))
                return pending.size() <= maxChunkLine;
            if (line.isEmpty()) {
                finish(State::Done);
                return true;
            }
            break;
        }
    }
}

bool HttpResponseParser::takeLine(QByteArray *line)
{
    const qsizetype end = pending.indexOf('\n', searched);
    if (end < 0) {
        searched = pending.size();
        return false;
    }
    searched = 0;
    *line = pending.left(end);
    if (line->endsWith('\r'))
        line->chop(1);
    pending.remove(0, end + 1);
    return true;
}
