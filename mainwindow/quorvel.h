#pragma once

#include "mainwindow/preferences.h"
#include "mainwindow/quorvelform.h"
#include "net/servicehost.h"

#include <QMainWindow>
#include <QPoint>
#include <QSystemTrayIcon>
#include <QTimer>

class MouseFilter;
class QAction;
class QMenu;

// The main window: owns the program's state and builds every other part of it.
class quorvel final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(quorvel)
    friend class MouseFilter;

public:
    explicit quorvel(QWidget *parent = nullptr, Qt::WindowFlags flags = {});
    ~quorvel() override;

    // The services every address is built from; tests point them elsewhere.
    void setServiceHosts(const ServiceHosts &hosts) { serviceHosts = hosts; }
    const Preferences &preferences() const { return prefs; }
    bool isOnlineTimerActive() const { return onlineTimer.isActive(); }

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

public slots:
    void iconActivated(QSystemTrayIcon::ActivationReason reason);
    void onIdTextChanged(const QString &text);
    void onbClose();
    void onbMinimize();
    void onbAbout();
    void onbFunc();
    void onTimer();
    void onEditingFinished();
    void updatePos();
    void createActions();
    void createTrayIcon();
    void setIcon();
    void loadSettings();
    void saveSettings();
    void showLinks();
    void showWins();
    void on_tbFriends_clicked();
    void on_tbQuestions_clicked();
    void on_tbNotes_clicked();
    void on_tbPhotoWith_clicked();
    void on_tbPhoto_clicked();
    void onOnlineHelp();

private:
    void openLink(int button);
    void applyStayOnTop(QWidget *window);
    int onlineInterval() const { return onlinePeriodMs(prefs.onlineStatusPeriod); }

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
    // The in-memory copy of the settings; the window position lives in posX and posY.
    Preferences prefs;
    bool favChanged = false;
    bool funcMode = false;
    int onlineIndex = 0;
    QRect availRect;
    MouseFilter *mouseFilter = nullptr;
    ServiceHosts serviceHosts = ServiceHosts::fromBuild();
};

// The one main window, for the window's event filter.
extern quorvel *mainWindow;
