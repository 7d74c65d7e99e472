// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "net/nameresolver.h"
#include "userinfo/userinfoform.h"

#include <QPixmap>
#include <QPoint>
#include <QWidget>

#include <optional>

class HttpInfo;
class ServiceHosts;
class DragFilter;

// The small window that shows one user, and the owner of the program's network client.
class UserInfoWidget final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UserInfoWidget)

public:
    explicit UserInfoWidget(QWidget *parent = nullptr);
    // Tests hand the client other services.
    explicit UserInfoWidget(const ServiceHosts &hosts, QWidget *parent = nullptr);
    ~UserInfoWidget() override;

    void setUser(const QString &id, bool useCache);
    void requestStatus(const QString &id);
    // The periodic check: does not try again a login the network refused.
    void requestPeriodicStatus(const QString &id);
    // The online states of a list of users, on the client's engine for lists; the answer comes
    // as multiStatusUpdate.
    void requestMultiStatus(const QStringList &ids);
    // A lookup the user started has not ended yet.
    bool isLookupInFlight() const;
    void updateUserPos();
    // Looks up the user ID behind a screen name; the answer comes as nameResolved. A name the
    // info server does not know is told on the status line.
    void lookUpName(const QString &name);
    void cancelNameLookup();

    // The window to keep clear of when this one grows: the main window.
    void setNeighbour(const QWidget *window) { neighbour = window; }

    HttpInfo *client() const { return infoClient; }
    NameResolver *nameResolver() const { return resolver; }
    QString shownUser() const { return userId; }
    void setVisible(bool visible) override;

    int posX = 100;
    int posY = 100;
    bool useOwnLogin = false;
    QString email;
    QString password;

signals:
    void multiStatusUpdate(const QStringList &idlist);
    void statusUpdate(const QString &id, bool error, bool online);
    void nameResolved(const QString &name, const QString &id);

private slots:
    void onbRefresh_clicked();
    void onbStatus_clicked();
    void onbClose_clicked();
    void onNameReceived(const QString &id);
    void onAvatarReceived(const QString &id);
    void onMultiStatusReceived();
    void onNameFailed(const QString &id);
    void onAvatarFailed(const QString &id);
    void onMultiStatusFailed();

private:
    void onNameLookupFailed(const QString &name, NameResolver::Failure failure);
    void updateView();
    void refreshView();
    void showPicture(QSize box);
    void showText();
    int labelPadding();
    QString statusWord() const;
    void placeAfterResize(const QRect &before);
    void clearShownUser();

    Ui::UserInfoForm ui;
    QPoint lastMousePos;
    bool dragging = false;
    HttpInfo *infoClient = nullptr;
    NameResolver *resolver = nullptr;
    DragFilter *mouseFilter = nullptr;
    // Loaded once, when first shown: every new user starts from it.
    QPixmap noPhoto;
    // The user's picture; none shows the no-photo picture.
    std::optional<QPixmap> avatar;
    QString userName;
    QString userId;
    bool online = false;
    bool statusValid = false;
    // Shown on the status line in place of the state: a screen name that found no user.
    QString statusNote;
    QRect availRect;
    bool viewStale = false;
    // The window has been laid out for a user once: it grows from its place since.
    bool laidOut = false;
    // What a label adds around its text: frame, indent and margins; measured once.
    int textPadding = -1;
    const QWidget *neighbour = nullptr;
};
