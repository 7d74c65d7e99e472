#include "net/authorizationmessage.h"

#include "net/httpinfo.h"

#include <QMessageBox>

void installAuthorizationMessage()
{
    HttpInfo::setAuthorizationNotice([](const QString &title, const QString &text) {
        QMessageBox::information(nullptr, title, text, QMessageBox::Ok, QMessageBox::NoButton);
    });
}
