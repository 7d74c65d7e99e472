// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

// The ID field, the clipboard watch and the link buttons.
#include "mainwindow/idextract.h"
#include "mainwindow/links.h"
#include "mainwindow/quorvel.h"
#include "mainwindow/spokentip.h"
#include "mainwindow/waylandclipboard.h"
#include "resources/picture.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>

void quorvel::onIdTextChanged(const QString &text)
{
    // The client answers for listed users from the list.
    takeWorkingList();
    // A newer text supersedes a screen name still being looked up.
    userInfo.cancelNameLookup();
    const IdReading reading = readIdText(text, serviceHosts.social.authority);
    if (!reading.id.isEmpty() && reading.id != currentId) {
        currentId = reading.id;
        showLinks();
        if (!ui.leID->hasFocus() && prefs.useInfo)
            userInfo.setUser(currentId, true);
    }
    // A typed name is looked up once editing finishes, not at every key.
    if (!reading.screenName.isEmpty() && !ui.leID->hasFocus())
        lookUpScreenName(reading.screenName);
    ui.bAddFav->setEnabled(!currentId.isEmpty());
    ui.bFavPlus->setEnabled(!currentId.isEmpty());
}

void quorvel::onEditingFinished()
{
    takeWorkingList();
    // What the user typed or pasted goes on the clipboard, so the watch finds the field's own
    // text and leaves the field alone. A focus change alone leaves the clipboard be: it holds
    // what the user copied elsewhere.
    const bool edited = ui.leID->takeUserEdit();
    if (prefs.watchClipboard && edited && !ui.leID->text().isEmpty())
        setClipboardText(ui.leID->text());
    if (prefs.useInfo && userInfo.isVisible())
        userInfo.setUser(currentId, true);
    const IdReading reading = readIdText(ui.leID->text(), serviceHosts.social.authority);
    if (!reading.screenName.isEmpty())
        lookUpScreenName(reading.screenName);
}

void quorvel::onTimer()
{
    if (!prefs.watchClipboard || ui.leID->hasFocus())
        return;
    const QString clipboardText = clipboardTextNow();
    if (clipboardText == nameClipboardText)
        return;
    nameClipboardText.clear();
    const IdReading reading
        = idFromClipboard(clipboardText, ui.leID->text(), currentId, serviceHosts.social.authority);
    if (!reading.id.isEmpty()) {
        ui.leID->setText(reading.id);
    } else if (!reading.screenName.isEmpty() && prefs.useInfo) {
        nameClipboardText = clipboardText;
        lookUpScreenName(reading.screenName);
    }
}

QString quorvel::clipboardTextNow()
{
    if (!compositorClipboardTried) {
        compositorClipboardTried = true;
        // On Wayland, and on XWayland, which may not pass Wayland copies on to X11 programs.
        const QString platform = QGuiApplication::platformName();
        if (platform.startsWith(QLatin1String("wayland")) || platform == QLatin1String("xcb"))
            compositorClipboard = WaylandClipboard::connectTo();
        // The newer of the two wins: our own copy on XWayland may reach the compositor late
        // or never, and the watch must still find the field's own text then.
        if (compositorClipboard) {
            connect(compositorClipboard.get(), &WaylandClipboard::textChanged, this,
                [this] { clipboardChoice.compositorChanged(); });
            connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
                clipboardChoice.platformChanged(
                    QGuiApplication::clipboard()->text(QClipboard::Clipboard),
                    compositorClipboard->text());
            });
        }
    }
    if (compositorClipboard && compositorClipboard->isConnected())
        return clipboardChoice.text(compositorClipboard->text());
    return QGuiApplication::clipboard()->text(QClipboard::Clipboard);
}

void quorvel::setClipboardText(const QString &text)
{
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

void quorvel::lookUpScreenName(const QString &name)
{
    takeWorkingList();
    // Lookups off: a screen name is no ID, and nothing is sent.
    if (prefs.useInfo)
        userInfo.lookUpName(name);
}

void quorvel::onNameResolved(const QString &, const QString &id)
{
    // Taken as a copied ID is; the field shows the digits.
    if (id == currentId)
        return;
    ui.leID->setText(id);
    // Typed into the field: the field keeps its focus, and the info window follows as it
    // does when editing finishes.
    if (ui.leID->hasFocus() && prefs.useInfo && userInfo.isVisible())
        userInfo.setUser(currentId, true);
}

void quorvel::onbFunc()
{
    funcMode = ui.bFunc->isChecked();
    ui.bFunc->setIcon(loadIcon(funcMode ? QStringLiteral(":/images/btn_funcpressed.png")
                                        : QStringLiteral(":/images/btn_func.png")));
    showLinks();
}

void quorvel::showLinks()
{
    const bool has = !currentId.isEmpty();
    ui.bAddFav->setEnabled(has);
    QToolButton *const buttons[linkButtonCount]
        = { ui.tbPhoto, ui.tbPhotoWith, ui.tbNotes, ui.tbQuestions, ui.tbFriends };
    for (int i = 0; i < linkButtonCount; ++i) {
        const LinkRow &row = linkRow(LinkButton(i), funcMode);
        buttons[i]->setEnabled(has);
        setSpokenToolTip(buttons[i], QCoreApplication::translate("quorvel", row.tooltip));
        buttons[i]->setIcon(loadIcon(QLatin1String(row.icon)));
    }
}

void quorvel::openLink(int button)
{
    if (currentId.isEmpty())
        return;
    QDesktopServices::openUrl(
        QUrl(linkAddress(serviceHosts.social, LinkButton(button), funcMode, currentId)));
}

void quorvel::on_tbPhoto_clicked()
{
    openLink(int(LinkButton::Photo));
}

void quorvel::on_tbPhotoWith_clicked()
{
    openLink(int(LinkButton::PhotoWith));
}

void quorvel::on_tbNotes_clicked()
{
    openLink(int(LinkButton::Notes));
}

void quorvel::on_tbQuestions_clicked()
{
    openLink(int(LinkButton::Questions));
}

void quorvel::on_tbFriends_clicked()
{
    openLink(int(LinkButton::Friends));
}
