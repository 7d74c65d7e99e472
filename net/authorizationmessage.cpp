// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/authorizationmessage.h"

#include "net/httpinfo.h"

#include <QMessageBox>
#include <QPointer>

namespace {

QPointer<QMessageBox> &shownBox()
{
    static QPointer<QMessageBox> box;
    return box;
}

} // namespace

void showAuthorizationMessage(const QString &title, const QString &text)
{
    // One box at a time: another failed login only brings the open one forward.
    if (QMessageBox *open = shownBox()) {
        open->raise();
        open->activateWindow();
        return;
    }
    auto *box = new QMessageBox(QMessageBox::Information, title, text, QMessageBox::Ok);
    box->setDefaultButton(static_cast<QPushButton *>(nullptr));
    // Not modal and not waited for: the tray's Exit, the close button and the preferences stay
    // usable while the box is up.
    box->setWindowModality(Qt::NonModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The box may come up while Quorvel sits in the tray: closing it must not end the program.
    box->setAttribute(Qt::WA_QuitOnClose, false);
    shownBox() = box;
    box->show();
}

void installAuthorizationMessage()
{
    HttpInfo::setAuthorizationNotice(&showAuthorizationMessage);
}
