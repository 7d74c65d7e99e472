// The tray icon, its menu, and hiding to and showing from the tray.
#include "mainwindow/quorvel.h"

#include "buildconfig.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

void quorvel::createActions()
{
    openAction = new QAction(QIcon(QStringLiteral(":/images/vkicon.png")), tr("&Open"), this);
    connect(openAction, &QAction::triggered, this, &quorvel::showWins);
    settingsAction =
        new QAction(QIcon(QStringLiteral(":/images/btn_config.png")), tr("&Preferences..."), this);
    exitAction = new QAction(QIcon(QStringLiteral(":/images/btn_close.png")), tr("&Exit"), this);
    connect(exitAction, &QAction::triggered, qApp, &QCoreApplication::quit);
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
    const QIcon icon(QStringLiteral(":/images/vkicon.png"));
    trayIcon->setIcon(icon);
    setWindowIcon(icon);
    trayIcon->setToolTip(tr("Quorvel ") + QLatin1String(BuildConfig::versionText));
}

void quorvel::iconActivated(QSystemTrayIcon::ActivationReason reason)
{
    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
        showWins();
}

void quorvel::showWins()
{
    showNormal();
}

void quorvel::onbClose()
{
    if (!hideOnClose) {
        QCoreApplication::quit();
        return;
    }
    hide();
}

void quorvel::onbMinimize()
{
    showMinimized();
}
