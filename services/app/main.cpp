// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/app/servicesapp.h"

int main(int argc, char *argv[])
{
    return ServicesApp::run(argc, argv);
}
