// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The info server's text replies, as quorvel-services writes them and the client reads them.
// Every reply is text in Windows-1251, lines joined by a line feed; a reply the client may
// use starts with the marker, anything else (an error) has no marker.
//   name:          marker, display name, status word, avatar address (empty for none)
//   multi-status:  marker, then "ID=word" a line, word one of the status words or "unknown"
//   screen name:   marker, then the user's ID
namespace InfoWire {
inline constexpr char marker[] = "VK: Success";
inline constexpr char errorMarker[] = "VK: Error";
inline constexpr char lineBreak = '\n';
// The codec name Qt knows, and the charset the replies are labelled with.
inline constexpr char codecName[] = "CP1251";
inline constexpr char contentType[] = "text/plain; charset=windows-1251";

inline constexpr char online[] = "online";
inline constexpr char offline[] = "offline";
inline constexpr char unknown[] = "unknown";
inline constexpr char idSeparator = '=';

// Lines of a name reply.
inline constexpr int nameLine = 1;
inline constexpr int statusLine = 2;
inline constexpr int avatarLine = 3;
// The line of a screen-name reply that holds the ID.
inline constexpr int resolvedIdLine = 1;
} // namespace InfoWire
