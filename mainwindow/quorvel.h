#pragma once

#include "mainwindow/quorvelform.h"
#include "net/servicehost.h"

#include <QMainWindow>
#include <QPoint>
#include <QSystemTrayIcon>
#include <QTimer>

class QAction;
class QMenu;

// The main window: owns the program's state and builds every other part of it.
class quorvel final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(quorvel)

public:
    explicit quorvel(QWidget *parent = nullptr, Qt::WindowFlags flags = {});
    ~quorvel() override;

    // The services every address is built from; tests point them elsewhere.
    void setServiceHosts(const ServiceHosts &hosts) { serviceHosts = hosts; }

public slots:
    void iconActivated(QSystemTrayIcon::ActivationReason reason);
    void onIdTextChanged(const QString &text);
    void onbClose();
    void onbMinimize();
    void onbFunc();
    void onTimer();
    void onEditingFinished();
    void createActions();
    void createTrayIcon();
    void setIcon();
    void showLinks();
    void showWins();
    void on_tbFriends_clicked();
    void on_tbQuestions_clicked();
    void on_tbNotes_clicked();
    void on_tbPhotoWith_clicked();
    void on_tbPhoto_clicked();

private:
    void openLink(int button);

    int posX = 300;
    int posY = 200;
    QPoint lastMousePos;
    bool dragging = false;
    Ui::quorvelClass ui;
    QAction *openAction = nullptr;
    QAction *settingsAction = nullptr;
    QAction *exitAction = nullptr;
    QSystemTrayIcon *trayIcon = nullptr;
    QMenu *trayIconMenu = nullptr;
    QMenu *aboutMenu = nullptr;
    QTimer clipboardTimer;
    QTimer onlineTimer;
    QString currentId;
    QString userLogin;
    QString userPassword;
    bool hideOnClose = true;
    bool watchClipboard = true;
    bool alwaysTop = true;
    bool checkOnlineStatus = false;
    bool useInfo = true;
    bool infoVisible = false;
    bool favChanged = false;
    bool funcMode = false;
    bool ownLogin = true;
    bool storePass = false;
    uint onlineStatusPeriod = 1;
    int onlineIndex = 0;
    uint language = 1;
    ServiceHosts serviceHosts = ServiceHosts::fromBuild();
};

// The one main window, for the window's event filter.
extern quorvel *mainWindow;
