// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "favourites/favouritesfile.h"
#include "mainwindow/idextract.h"
#include "mainwindow/preferences.h"
#include "mainwindow/quorvelform.h"
#include "net/avatar.h"
#include "net/servicehost.h"
#include "userinfo/userinfowidget.h"

#include <QHash>
#include <QMainWindow>
#include <QMessageBox>
#include <QPoint>
#include <QStringList>
#include <QSystemTrayIcon>
#include <QTimer>

#include <memory>

class AboutWidget;
class DragFilter;
class ListLoader;
class QAction;
class QMenu;
class QTreeWidgetItem;
class SettingsDialog;
class WaylandClipboard;

// The main window: owns the program's state and builds every other part of it.
class quorvel final : public QMainWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(quorvel)

public:
    explicit quorvel(QWidget *parent = nullptr, Qt::WindowFlags flags = {});
    // Tests point the services at their own loopback servers.
    explicit quorvel(
        const ServiceHosts &hosts, QWidget *parent = nullptr, Qt::WindowFlags flags = {});
    ~quorvel() override;

    // Where the working list "quorvel.qvl" lives: beside the program where that folder takes
    // files, else in the user's data folder; tests move it.
    static QString workingListPath();
    static void setWorkingListFolder(const QString &folder);
    // Starts reading the working list on a thread of its own, for the window made next to
    // take over: main() calls it before it builds the window. Without it, the window starts
    // the reading itself.
    static void startReadingWorkingList();
    // How long a window that is never drawn waits for its tray icon (1 s); tests change it.
    static void setTrayIconFallback(int milliseconds);

    const Preferences &preferences() const { return prefs; }
    bool isOnlineTimerActive() const { return onlineTimer.isActive(); }
    int onlineTimerInterval() const { return onlineTimer.interval(); }
    UserInfoWidget &userInfoWidget() { return userInfo; }
    // The about box is made when first asked for: most sessions never open it.
    AboutWidget &aboutWidget();
    SettingsDialog *settingsDialog() const { return settings; }
    const QStringList &favourites() const { return favList; }
    int favouriteStatus(const QString &id) const { return favStatus.value(id).code; }
    QString trayToolTip() const;
    // The favourite's context menu, for the row under the mouse.
    std::unique_ptr<QMenu> favouriteMenu(const QString &id);
    // Marks or unmarks a favourite for the notice when it comes online; kept in the settings.
    void setOnlineNotice(const QString &id, bool on);
    // The periodic check asks for the whole list at once (lookups on, own login off or no
    // e-mail), rather than one user per tick.
    bool checksWholeList() const;
    bool isBatchRunning() const { return !batchPart.isEmpty() || !batchParts.isEmpty(); }
    bool isFavouritesChanged() const { return favChanged; }
    // False while the working list read at start is not in the window yet.
    bool isWorkingListIn() const { return !listLoader; }
    // Waits for the working list read at start and puts it in. Everything that uses the list
    // or the client's caches calls it first; once the list is in, it does nothing.
    void takeWorkingList();

signals:
    // A marked favourite came online and the tray says so.
    void onlineNotice(const QString &id, const QString &text);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

public slots:
    void iconActivated(QSystemTrayIcon::ActivationReason reason);
    void onIdTextChanged(const QString &text);
    void onbClose();
    void onbMinimize();
    void onbAbout();
    void onbOpenInfo();
    void onbFunc();
    void onTimer();
    void onOnlineTimer();
    void onEditingFinished();
    void onNameResolved(const QString &name, const QString &id);
    void showSettings();
    void updatePos();
    void createActions();
    void createTrayIcon();
    void finishStart();
    void setIcon();
    void loadSettings();
    void saveSettings();
    void showLinks();
    void showWins();
    void updateFav();
    void updateFavStatus();
    // False, with the reason, when the file could not be written; the old file stays.
    bool saveFav(const QString &fname, QString *error = nullptr);
    // Replaces the list by the file's records, but for a file that holds none; for a file
    // that could not be opened, says why.
    ListRead loadFav(const QString &fname, QString *error = nullptr);
    void onMultiStatusUpdate(const QStringList &idlist);
    void onStatusUpdate(const QString &id, bool error, bool online);
    void on_tbFriends_clicked();
    void on_tbQuestions_clicked();
    void on_tbNotes_clicked();
    void on_tbPhotoWith_clicked();
    void on_tbPhoto_clicked();
    void on_bAddFav_clicked();
    void on_bDeleteFav_clicked();
    void on_twFav_itemDoubleClicked(QTreeWidgetItem *item, int column);
    void on_twFav_itemSelectionChanged();
    void on_bFavNew_clicked();
    void on_bFavLoad_clicked();
    void on_bFavSave_clicked();
    void on_bFavPlus_clicked();
    void on_bFavUp_clicked();
    void on_bFavDown_clicked();
    void on_bFavMinus_clicked();
    void on_bFavRefresh_clicked();
    void on_bFavStatus_clicked();
    void onOnlineHelp();
    void onAboutAction();
    void updateTrayToolTip();
    void onNoticeClicked();
    // Ends the program: the tray's exit entry, and the close button when it does not hide.
    void quitProgram();
    // The settings and the working list, as at every exit.
    void saveEverything();

private:
    // The clipboard as the watch reads it and editing finished writes it: the one place
    // where the program meets the system's clipboard. The watch reads through the compositor
    // where it lets us read without the focus, else from QClipboard.
    QString clipboardTextNow();
    void setClipboardText(const QString &text);
    void openLink(int button);
    void lookUpScreenName(const QString &name);
    void applyStayOnTop(QWidget *window);
    void passLoginToUserInfo();
    int onlineInterval() const { return onlinePeriodMs(prefs.onlineStatusPeriod); }
    int selectedFavRow() const;
    void moveFav(int from, int to);
    // The selected favourite's light turns blue while it is asked about; its ID, or empty.
    QString markSelectedFavouriteWaiting();
    // Asks to save a changed list first; false when the caller must stop: Cancel, a save that
    // failed, or any Yes when stopAfterSaving.
    bool maybeSaveFav(bool stopAfterSaving);
    // The working list: read at start beside the window being built, put in once the window is
    // on screen (takeWorkingList), and saved at exit. A damaged one is copied aside first.
    void startWorkingList();
    void workingListRead();
    void putList(const QList<FavouriteRecord> &records);
    void saveWorkingList();
    static QString damagedCopyName(const QString &path);
    void warnLater(const QString &title, const QString &text);
    void onFavContextMenu(const QPoint &pos);
    void sendNextBatchPart();
    // Stores one user's state; a marked favourite going from gray to green raises a notice.
    void setFavState(const QString &id, int code, qint64 now, quint32 reply = 0);
    void noticeIfOnline(const QString &id, int before, int after, qint64 now);
    // The light a favourite shows now: blue once its state is two check rounds old.
    int shownLight(const QString &id, qint64 now) const;
    qint64 lightLifetime() const;
    // A nameless favourite takes the name the client found for it.
    void takeName(const QString &id);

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
    // The clipboard text whose screen name was last looked up: it is not asked about again
    // while it stays on the clipboard.
    QString nameClipboardText;
    // Made at the watch's first tick rather than during start-up; null where it cannot read.
    std::unique_ptr<WaylandClipboard> compositorClipboard;
    bool compositorClipboardTried = false;
    ClipboardChoice clipboardChoice;
    // The in-memory copy of the settings; the window positions live in posX and posY
    // here and in the user info window.
    Preferences prefs;
    bool favChanged = false;
    // The working list could be neither read whole nor copied aside: the exit leaves it be.
    bool keepWorkingList = false;
    bool funcMode = false;
    bool quitRequested = false;
    bool started = false;
    int onlineIndex = 0;
    ServiceHosts serviceHosts;
    UserInfoWidget userInfo;
    std::unique_ptr<AboutWidget> about;
    // The working list being read; null once it is in.
    std::unique_ptr<ListLoader> listLoader;
    QHash<QString, QString> favNames;
    QHash<QString, Avatar> favAvatars;
    // A user's status code (0 none, 1 online, 2 offline), when it came (LightClock) and the
    // whole-list reply that brought it: one lookup per row or reply line.
    struct FavState {
        int code = 0;
        qint64 at = 0;
        quint32 reply = 0;
    };
    QHash<QString, FavState> favStatus;
    quint32 replySerial = 0;
    // When each user's last online notice was raised, and whose was last.
    QHash<QString, qint64> lastNotice;
    QString noticeUserId;
    // The whole-list check: the part in flight and the parts still to send.
    QStringList batchPart;
    QList<QStringList> batchParts;
    QStringList favList;
    QRect availRect;
    DragFilter *mouseFilter = nullptr;
    SettingsDialog *settings = nullptr;
};
