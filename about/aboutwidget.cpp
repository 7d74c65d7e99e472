// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "about/aboutwidget.h"

#include "buildconfig.h"

#include <QLabel>

AboutWidget::AboutWidget(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags | Qt::FramelessWindowHint)
{
    ui.setupUi(this);
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    ui.lVersion->setText(QStringLiteral("Quorvel ") + QLatin1String(BuildConfig::versionText));
}

void AboutWidget::on_bClose_clicked()
{
    hide();
}
