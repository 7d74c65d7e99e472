// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArrayView>
#include <QList>

// Each check runs one input through one parser, the way the program feeds it, and returns
// the first broken promise about the result, or nullptr. The fuzz targets and the regression
// test share them, so a kept finding is replayed through exactly the code that found it.
namespace ParserChecks {

using Check = const char *(*)(QByteArrayView input);

struct Target {
    const char *name;
    Check check;
};

// Every fuzzed parser, by the name of its corpus folder.
const QList<Target> &targets();
const Target *target(const char *name);

const char *favouritesFile(QByteArrayView input);
const char *infoServerReply(QByteArrayView input);
const char *searchPage(QByteArrayView input);
const char *multiStatusReply(QByteArrayView input);
const char *setCookie(QByteArrayView input);
const char *idExtraction(QByteArrayView input);
const char *httpResponse(QByteArrayView input);

} // namespace ParserChecks
