#include "mainwindow/quorvel.h"

#include "mainwindow/mousefilter.h"

#include "buildconfig.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

quorvel *mainWindow = nullptr;

quorvel::quorvel(QWidget *parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags | Qt::FramelessWindowHint)
{
    ui.setupUi(this);
    mainWindow = this;
    createActions();
    createTrayIcon();
    setIcon();
    setWindowTitle(QStringLiteral("Quorvel ") + QLatin1String(BuildConfig::versionText));

    connect(trayIcon, &QSystemTrayIcon::activated, this, &quorvel::iconActivated);
    connect(ui.leID, &QLineEdit::textChanged, this, &quorvel::onIdTextChanged);
    connect(ui.bClose, &QPushButton::clicked, this, &quorvel::onbClose);
    connect(ui.bMinimize, &QPushButton::clicked, this, &quorvel::onbMinimize);
    connect(ui.bAbout, &QPushButton::clicked, this, &quorvel::onbAbout);
    connect(ui.bFunc, &QPushButton::clicked, this, &quorvel::onbFunc);
    connect(ui.leID, &QLineEdit::editingFinished, this, &quorvel::onEditingFinished);
    connect(&clipboardTimer, &QTimer::timeout, this, &quorvel::onTimer);

    mouseFilter = new MouseFilter;
    installEventFilter(mouseFilter);
    ui.lBack->installEventFilter(mouseFilter);
    ui.twFav->resizeColumnToContents(0);
    ui.twFav->resizeColumnToContents(1);
    trayIcon->show();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        availRect = screen->availableGeometry();

    loadSettings();
    applyStayOnTop(this);
    currentId.clear();
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    funcMode = false;
    showLinks();
    clipboardTimer.start(300);
    onlineTimer.start(onlineInterval());
    favChanged = false;
}

quorvel::~quorvel()
{
    saveSettings();
    removeEventFilter(mouseFilter);
    delete mouseFilter;
    delete aboutMenu;
    mainWindow = nullptr;
}

void quorvel::applyStayOnTop(QWidget *window)
{
    window->setWindowFlag(Qt::WindowStaysOnTopHint, prefs.alwaysTop);
}
