#pragma once

#include <QObject>

// Drags the frameless user info window by its labels.
class UserMouseFilter final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UserMouseFilter)

public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
