#include "net/authorizationmessage.h"

#include "net/httpinfo.h"

#include <QMessageBox>

void showAuthorizationMessage(const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok);
    box.setDefaultButton(static_cast<QPushButton *>(nullptr));
    // The box may come up while Quorvel sits in the tray: closing it must not end the program.
    box.setAttribute(Qt::WA_QuitOnClose, false);
    box.exec();
}

void installAuthorizationMessage()
{
    HttpInfo::setAuthorizationNotice(&showAuthorizationMessage);
}
