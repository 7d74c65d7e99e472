#include "net/authorizationmessage.h"
#include "net/httpinfo.h"
#include "testsupport/loopbackserver.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

class TestAuthorizationMessage final : public QObject {
    Q_OBJECT

private slots:
    void rejectedLoginShowsTheBox();
};

// The real box, shown for a rejected login and closed from a timer as soon as it is up.
void TestAuthorizationMessage::rejectedLoginShowsTheBox()
{
    installAuthorizationMessage();
    LoopbackServer social;
    social.route("/login.php", ScriptedReply::http(200, "welcome"));
    const ServiceHost host = ServiceHost::parse(social.authority());
    HttpInfo client(nullptr, { host, ServiceHost::parse("maker.example"), host });

    QString title;
    QString text;
    QWidget *parent = nullptr;
    bool modal = false;
    QMessageBox::StandardButtons buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QTimer closer;
    connect(&closer, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        closer.stop();
        title = box->windowTitle();
        text = box->text();
        parent = box->parentWidget();
        modal = box->isModal();
        buttons = box->standardButtons();
        icon = box->icon();
        box->button(QMessageBox::Ok)->click();
    });
    closer.start(10);

    client.requestInfo("111", false, true, "me@mail.example", "secret");
    QTRY_COMPARE(title, QStringLiteral("Authorization error"));
    QCOMPARE(text,
        QStringLiteral("The user with the given email/password was not found on server.\n"
                       "Please, check your login parameters."));
    QCOMPARE(parent, nullptr);
    QVERIFY(modal);
    QCOMPARE(buttons, QMessageBox::Ok);
    QCOMPARE(icon, QMessageBox::Information);
    HttpInfo::setAuthorizationNotice({});
}

QTEST_MAIN(TestAuthorizationMessage)
#include "tst_authorizationmessage.moc"
