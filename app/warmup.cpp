// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/warmup.h"

#include "mainwindow/links.h"
#include "resources/picture.h"

#include <QStringList>

#ifdef QUORVEL_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

WarmUp::WarmUp()
{
    worker = std::thread([] {
#ifdef QUORVEL_HAVE_FONTCONFIG
        // Qt's font database starts with the same call; once this one is done, Qt's is free.
        FcInit();
#endif
        // What the main window shows at once; the rest is decoded when first used.
        QStringList pictures { QStringLiteral(":/images/vkframe.png"),
            QStringLiteral(":/images/vkicon.png") };
        for (int button = 0; button < linkButtonCount; ++button)
            pictures.append(QLatin1String(linkRow(LinkButton(button), false).icon));
        preparePictures(pictures);
    });
}

WarmUp::~WarmUp()
{
    finish();
}

void WarmUp::finish()
{
    if (worker.joinable())
        worker.join();
}
