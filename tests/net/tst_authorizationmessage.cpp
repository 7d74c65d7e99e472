// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/authorizationmessage.h"
#include "net/httpinfo.h"
#include "testsupport/loopbackserver.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

QList<QMessageBox *> shownBoxes()
{
    QList<QMessageBox *> boxes;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
            boxes << box;
    }
    return boxes;
}

} // namespace

class TestAuthorizationMessage final : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void rejectedLoginShowsTheBox();
    void oneBoxAtATime();
    void quitWhileTheBoxIsUp();
};

void TestAuthorizationMessage::cleanup()
{
    HttpInfo::setAuthorizationNotice({});
    for (QMessageBox *box : shownBoxes())
        delete box;
}

// The real box, shown for a rejected login; the client goes on while it is up.
void TestAuthorizationMessage::rejectedLoginShowsTheBox()
{
    installAuthorizationMessage();
    LoopbackServer social;
    social.route("/login.php", ScriptedReply::http(200, "welcome"));
    const ServiceHost host = ServiceHost::parse(social.authority());
    HttpInfo client(nullptr, { host, ServiceHost::parse("maker.example"), host });

    client.requestInfo("111", false, true, "me@mail.example", "secret");
    QTRY_COMPARE(shownBoxes().size(), 1);
    QMessageBox *box = shownBoxes().first();
    QCOMPARE(box->windowTitle(), QStringLiteral("Authorization error"));
    QCOMPARE(box->text(),
        QStringLiteral("The user with the given email/password was not found on server.\n"
                       "Please, check your login parameters."));
    QCOMPARE(box->parentWidget(), nullptr);
    QCOMPARE(box->standardButtons(), QMessageBox::Ok);
    QCOMPARE(box->icon(), QMessageBox::Information);
    // Not modal: the tray menu and the main window still take the user's clicks.
    QVERIFY(!box->isModal());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void TestAuthorizationMessage::oneBoxAtATime()
{
    for (int i = 0; i < 3; ++i)
        showAuthorizationMessage("Authorization error", "text");
    QCOMPARE(shownBoxes().size(), 1);
    QPointer<QMessageBox> box = shownBoxes().first();
    box->button(QMessageBox::Ok)->click();
    QTRY_VERIFY(box.isNull());
    showAuthorizationMessage("Authorization error", "text");
    QCOMPARE(shownBoxes().size(), 1);
}

// Qt asks every window to close before it quits: the box must not hold the program.
void TestAuthorizationMessage::quitWhileTheBoxIsUp()
{
    showAuthorizationMessage("Authorization error", "text");
    QPointer<QMessageBox> box = shownBoxes().value(0);
    QVERIFY(box);
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(box.isNull() || !box->isVisible());
}

QTEST_MAIN(TestAuthorizationMessage)
#include "tst_authorizationmessage.moc"
