#include "mainwindow/mousefilter.h"

#include "mainwindow/quorvel.h"

#include <QMouseEvent>

bool MouseFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (!mainWindow)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            mainWindow->dragging = true;
            mainWindow->lastMousePos = mouse->globalPosition().toPoint();
        }
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            mainWindow->dragging = false;
        return true;
    case QEvent::MouseMove:
        if (mainWindow->dragging) {
            const QPoint global = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
            mainWindow->posX += global.x() - mainWindow->lastMousePos.x();
            mainWindow->posY += global.y() - mainWindow->lastMousePos.y();
            mainWindow->lastMousePos = global;
            mainWindow->updatePos();
        }
        return true;
    default:
        return QObject::eventFilter(watched, event);
    }
}
