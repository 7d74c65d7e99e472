#pragma once

#include <QObject>

// Drags the frameless main window by its background.
class MouseFilter final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MouseFilter)

public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
