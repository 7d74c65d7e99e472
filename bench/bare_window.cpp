// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

// The yardstick for start-up: a bare frameless Qt window of the main window's size. Built
// twice: plain, and linked with the same Qt modules as Quorvel (Network and Core5Compat bring
// a chain of system libraries of their own), so both costs can be told apart.
#include <QApplication>
#include <QMainWindow>

#ifdef BARE_WITH_QUORVEL_MODULES
#include <QTcpSocket>
#include <QTextCodec>
#endif

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
#ifdef BARE_WITH_QUORVEL_MODULES
    // Touch both modules, so the linker keeps them.
    if (argc > 5)
        return QTcpSocket().isOpen() + (QTextCodec::codecForName("CP1251") != nullptr);
#endif
    QMainWindow window(nullptr, Qt::FramelessWindowHint);
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.setFixedSize(293, 337);
    window.show();
    return app.exec();
}
