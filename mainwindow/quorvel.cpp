#include "mainwindow/quorvel.h"

#include "buildconfig.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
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
    connect(ui.bFunc, &QPushButton::clicked, this, &quorvel::onbFunc);
    connect(ui.leID, &QLineEdit::editingFinished, this, &quorvel::onEditingFinished);
    connect(&clipboardTimer, &QTimer::timeout, this, &quorvel::onTimer);

    ui.twFav->resizeColumnToContents(0);
    ui.twFav->resizeColumnToContents(1);
    trayIcon->show();

    setWindowFlag(Qt::WindowStaysOnTopHint, alwaysTop);
    currentId.clear();
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    funcMode = false;
    showLinks();
    clipboardTimer.start(300);
    favChanged = false;
}

quorvel::~quorvel()
{
    mainWindow = nullptr;
}
