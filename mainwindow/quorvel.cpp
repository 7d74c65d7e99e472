// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "mainwindow/quorvel.h"

#include "about/aboutwidget.h"
#include "app/language.h"
#include "favourites/listloader.h"
#include "mainwindow/dragfilter.h"
#include "mainwindow/placement.h"
#include "mainwindow/waylandclipboard.h"
#include "net/httpinfo.h"
#include "settings/settingsdialog.h"

#include "buildconfig.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>

namespace {
const QString workingListFile = QStringLiteral("quorvel.qvl");
QString workingListFolder;
int trayIconFallback = 1000;
} // namespace

QString quorvel::workingListPath()
{
    if (!workingListFolder.isEmpty())
        return QDir(workingListFolder).filePath(workingListFile);
    // Chosen once, so that the exit save goes where the list was read from.
    static const QString folder = [] {
        const QString program = QCoreApplication::applicationDirPath();
        return chooseWorkingListFolder(program, isInstalledProgram(program));
    }();
    return QDir(folder).filePath(workingListFile);
}

void quorvel::setWorkingListFolder(const QString &folder)
{
    workingListFolder = folder;
}

void quorvel::setTrayIconFallback(int milliseconds)
{
    trayIconFallback = milliseconds;
}

quorvel::quorvel(QWidget *parent, Qt::WindowFlags flags)
    : quorvel(ServiceHosts::fromBuild(), parent, flags)
{
}

quorvel::quorvel(const ServiceHosts &hosts, QWidget *parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags | Qt::FramelessWindowHint)
    , serviceHosts(hosts)
    , userInfo(hosts)
{
    ui.setupUi(this);
    createActions();
    createTrayIcon();
    setIcon();
    setWindowTitle(QStringLiteral("Quorvel ") + QLatin1String(BuildConfig::versionText));

    connect(trayIcon, &QSystemTrayIcon::activated, this, &quorvel::iconActivated);
    connect(ui.leID, &QLineEdit::textChanged, this, &quorvel::onIdTextChanged);
    connect(ui.bSettings, &QPushButton::clicked, this, &quorvel::showSettings);
    connect(ui.bClose, &QPushButton::clicked, this, &quorvel::onbClose);
    connect(ui.bMinimize, &QPushButton::clicked, this, &quorvel::onbMinimize);
    connect(ui.bAbout, &QPushButton::clicked, this, &quorvel::onbAbout);
    connect(ui.bOpenInfo, &QPushButton::clicked, this, &quorvel::onbOpenInfo);
    connect(ui.bFunc, &QPushButton::clicked, this, &quorvel::onbFunc);
    connect(ui.leID, &QLineEdit::editingFinished, this, &quorvel::onEditingFinished);
    connect(&userInfo, &UserInfoWidget::multiStatusUpdate, this, &quorvel::onMultiStatusUpdate);
    connect(&userInfo, &UserInfoWidget::statusUpdate, this, &quorvel::onStatusUpdate);
    connect(&userInfo, &UserInfoWidget::nameResolved, this, &quorvel::onNameResolved);
    connect(&clipboardTimer, &QTimer::timeout, this, &quorvel::onTimer);
    connect(&onlineTimer, &QTimer::timeout, this, &quorvel::onOnlineTimer);
    connect(trayIcon, &QSystemTrayIcon::messageClicked, this, &quorvel::onNoticeClicked);
    connect(userInfo.client(), &HttpInfo::loginRefusedChanged, this, &quorvel::updateTrayToolTip);
    ui.twFav->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui.twFav, &QWidget::customContextMenuRequested, this, &quorvel::onFavContextMenu);
#ifndef QT_NO_SESSIONMANAGER
    // A session that ends may stop the program without the orderly exit that saves.
    connect(qApp, &QGuiApplication::commitDataRequest, this, &quorvel::saveEverything);
#endif

    // Only the main window's close may end the program: Quorvel often sits in the tray with
    // one of its other windows open.
    userInfo.setAttribute(Qt::WA_QuitOnClose, false);
    userInfo.setNeighbour(this);

    mouseFilter = new DragFilter(
        this, { posX, posY, lastMousePos, dragging }, [this] { updatePos(); },
        [this](QPoint offset) {
            userInfo.posX += offset.x();
            userInfo.posY += offset.y();
            userInfo.updateUserPos();
        });
    installEventFilter(mouseFilter);
    ui.lBack->installEventFilter(mouseFilter);
    ui.twFav->resizeColumnToContents(0);
    ui.twFav->resizeColumnToContents(1);
    // The tray icon comes once the window is on screen (see paintEvent): it is a good part
    // of start-up. Should the window never be drawn, it comes anyway: it is the way back.
    QTimer::singleShot(trayIconFallback, this, &quorvel::finishStart);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        availRect = screen->availableGeometry();

    loadSettings();
    applyStayOnTop(this);
    passLoginToUserInfo();
    applyStayOnTop(&userInfo);
    if (prefs.infoVisible)
        userInfo.showNormal();
    currentId.clear();
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    funcMode = false;
    showLinks();
    clipboardTimer.start(300);
    onlineTimer.start(onlineInterval());
    startWorkingList();
    favChanged = false;
}

AboutWidget &quorvel::aboutWidget()
{
    if (!about) {
        about = std::make_unique<AboutWidget>();
        about->setAttribute(Qt::WA_QuitOnClose, false);
        about->move(centredInArea(availRect, about->size()));
    }
    return *about;
}

quorvel::~quorvel()
{
    // A shown window's ID field loses its focus while the base class takes the window down,
    // when this class is gone already.
    disconnect(ui.leID, nullptr, this, nullptr);
    saveEverything();
    PictureFile::setLostHandler({});
    removeEventFilter(mouseFilter);
    ui.lBack->removeEventFilter(mouseFilter);
    delete mouseFilter;
    delete aboutMenu;
    delete settings;
}

void quorvel::saveEverything()
{
    saveSettings();
    // The working list is written whatever its changed flag says.
    saveWorkingList();
}

void quorvel::applyStayOnTop(QWidget *window)
{
    window->setWindowFlag(Qt::WindowStaysOnTopHint, prefs.alwaysTop);
}

void quorvel::passLoginToUserInfo()
{
    userInfo.useOwnLogin = usesOwnLogin(prefs);
    userInfo.email = prefs.userLogin;
    userInfo.password = prefs.userPassword;
}
