#include "userinfo/usermousefilter.h"

#include "mainwindow/windowdrag.h"
#include "userinfo/userinfowidget.h"

bool UserMouseFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (!userInfoWindow)
        return QObject::eventFilter(watched, event);
    UserInfoWidget &window = *userInfoWindow;
    const DragResult result
        = applyDragEvent(event, { window.posX, window.posY, window.lastMousePos, window.dragging });
    if (result == DragResult::Moved)
        window.updateUserPos();
    return result != DragResult::PassOn || QObject::eventFilter(watched, event);
}
