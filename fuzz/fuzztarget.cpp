// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "fuzz/parserchecks.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

// Built once per parser; QUORVEL_FUZZ_TARGET names the check.
namespace {

const ParserChecks::Target *const fuzzed = ParserChecks::target(QUORVEL_FUZZ_TARGET);

// Qt's warnings about broken input (libpng's complaints, bad seeks) are expected by the
// thousand and would only slow the fuzzer down.
void dropMessage(QtMsgType, const QMessageLogContext &, const QString &)
{
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Pictures need a GUI application; Qt must not see libFuzzer's own arguments.
    static int argc = 1;
    static char name[] = "fuzz_" QUORVEL_FUZZ_TARGET;
    static char *argv[] = { name, nullptr };
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
    qInstallMessageHandler(dropMessage);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const char *problem = fuzzed->check(QByteArrayView(data, qsizetype(size)));
    if (problem) {
        std::fprintf(stderr, "%s: %s\n", fuzzed->name, problem);
        std::abort();
    }
    return 0;
}
