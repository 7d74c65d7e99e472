// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

// The frameless window's own behaviour: placement, hiding to the tray, the tray icon and
// the about button's menu.
#include "about/aboutwidget.h"
#include "favourites/listloader.h"
#include "mainwindow/placement.h"
#include "mainwindow/quorvel.h"
#include "resources/picture.h"

#include "buildconfig.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

void quorvel::updatePos()
{
    const QPoint old = pos();
    const QPoint clamped = clampToArea({ posX, posY }, availRect, size());
    posX = clamped.x();
    posY = clamped.y();
    move(posX, posY);
    if (dragging) {
        userInfo.posX += posX - old.x();
        userInfo.posY += posY - old.y();
        userInfo.updateUserPos();
    }
}

void quorvel::closeEvent(QCloseEvent *event)
{
    // Closed before the tray icon came: it comes now, and the window goes to it.
    finishStart();
    if (quitRequested || !trayIcon->isVisible()) {
        event->accept();
        return;
    }
    hide();
    onlineTimer.stop();
    if (userInfo.isVisible())
        userInfo.hide();
    event->ignore();
}

void quorvel::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (prefs.infoVisible && !userInfo.isVisible())
        userInfo.showNormal();
}

void quorvel::paintEvent(QPaintEvent *event)
{
    QMainWindow::paintEvent(event);
    if (!started) // right after this first picture reaches the screen
        QTimer::singleShot(0, this, &quorvel::finishStart);
}

void quorvel::finishStart()
{
    if (started)
        return;
    started = true;
    trayIcon->show();
    // The list comes now that the window is up, or when its reading ends, whichever is later.
    if (listLoader && listLoader->isDone())
        takeWorkingList();
}

void quorvel::onbClose()
{
    if (!prefs.hideOnClose) {
        quitProgram();
        return;
    }
    hide();
    if (userInfo.isVisible())
        userInfo.hide();
}

void quorvel::quitProgram()
{
    // Qt asks every window to close before it quits; while in the tray this one would refuse.
    quitRequested = true;
    QCoreApplication::quit();
}

void quorvel::onbMinimize()
{
    showMinimized();
    if (userInfo.isVisible())
        userInfo.hide();
}

void quorvel::showWins()
{
    showNormal();
    if (prefs.infoVisible)
        userInfo.showNormal();
    if (!onlineTimer.isActive())
        onlineTimer.start(onlineInterval());
}

void quorvel::iconActivated(QSystemTrayIcon::ActivationReason reason)
{
    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
        showWins();
}

void quorvel::createActions()
{
    openAction = new QAction(loadIcon(QStringLiteral(":/images/vkicon.png")), tr("&Open"), this);
    connect(openAction, &QAction::triggered, this, &quorvel::showWins);
    settingsAction = new QAction(
        loadIcon(QStringLiteral(":/images/btn_config.png")), tr("&Preferences..."), this);
    connect(settingsAction, &QAction::triggered, this, &quorvel::showSettings);
    exitAction = new QAction(loadIcon(QStringLiteral(":/images/btn_close.png")), tr("&Exit"), this);
    connect(exitAction, &QAction::triggered, this, &quorvel::quitProgram);
}

void quorvel::createTrayIcon()
{
    trayIconMenu = new QMenu(this);
    trayIconMenu->addAction(openAction);
    trayIconMenu->addAction(settingsAction);
    trayIconMenu->addSeparator();
    trayIconMenu->addAction(exitAction);
    trayIcon = new QSystemTrayIcon(this);
    trayIcon->setContextMenu(trayIconMenu);
}

void quorvel::setIcon()
{
    const QIcon icon = loadIcon(QStringLiteral(":/images/vkicon.png"));
    trayIcon->setIcon(icon);
    setWindowIcon(icon);
    trayIcon->setToolTip(tr("Quorvel ") + QLatin1String(BuildConfig::versionText));
}

void quorvel::onbAbout()
{
    delete aboutMenu;
    aboutMenu = new QMenu;
    connect(
        aboutMenu->addAction(tr("Online help")), &QAction::triggered, this, &quorvel::onOnlineHelp);
    connect(aboutMenu->addAction(tr("About Quorvel")), &QAction::triggered, this,
        &quorvel::onAboutAction);
    const QPoint centre(
        ui.bAbout->x() + ui.bAbout->width() / 2, ui.bAbout->y() + ui.bAbout->height() / 2);
    aboutMenu->popup(mapToGlobal(centre));
}

void quorvel::onOnlineHelp()
{
    const QLatin1String page(prefs.language == 0 ? "index.php" : "indexru.php");
    QDesktopServices::openUrl(QUrl(serviceHosts.info.httpRoot() + page));
}

void quorvel::onAboutAction()
{
    AboutWidget &box = aboutWidget();
    if (!box.isVisible())
        box.showNormal();
}

void quorvel::onbOpenInfo()
{
    takeWorkingList();
    userInfo.move(userInfo.posX, userInfo.posY);
    if (userInfo.isVisible()) {
        userInfo.hide();
        prefs.infoVisible = false;
        return;
    }
    userInfo.showNormal();
    prefs.infoVisible = true;
    if (prefs.useInfo)
        userInfo.setUser(currentId, true);
}
