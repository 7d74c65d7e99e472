#include "mainwindow/mousefilter.h"

#include "mainwindow/quorvel.h"
#include "mainwindow/windowdrag.h"

bool MouseFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (!mainWindow)
        return QObject::eventFilter(watched, event);
    quorvel &window = *mainWindow;
    const DragResult result
        = applyDragEvent(event, { window.posX, window.posY, window.lastMousePos, window.dragging });
    if (result == DragResult::Moved)
        window.updatePos();
    return result != DragResult::PassOn || QObject::eventFilter(watched, event);
}
