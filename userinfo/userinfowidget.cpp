#include "userinfo/userinfowidget.h"

#include "mainwindow/placement.h"
#include "net/httpinfo.h"
#include "resources/picture.h"
#include "userinfo/usermousefilter.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

UserInfoWidget *userInfoWindow = nullptr;

UserInfoWidget::UserInfoWidget(QWidget *parent)
    : UserInfoWidget(ServiceHosts::fromBuild(), parent)
{
}

UserInfoWidget::UserInfoWidget(const ServiceHosts &hosts, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    ui.setupUi(this);
    userInfoWindow = this;
    connect(ui.bRefresh, &QPushButton::clicked, this, &UserInfoWidget::onbRefresh_clicked);
    connect(ui.bStatus, &QPushButton::clicked, this, &UserInfoWidget::onbStatus_clicked);
    connect(ui.bClose, &QPushButton::clicked, this, &UserInfoWidget::onbClose_clicked);

    infoClient = new HttpInfo(nullptr, hosts);
    connect(infoClient, &HttpInfo::nameReceived, this, &UserInfoWidget::onNameReceived);
    connect(infoClient, &HttpInfo::avatarReceived, this, &UserInfoWidget::onAvatarReceived);
    connect(
        infoClient, &HttpInfo::multiStatusReceived, this, &UserInfoWidget::onMultiStatusReceived);
    connect(infoClient, &HttpInfo::nameFailed, this, &UserInfoWidget::onNameFailed);
    connect(infoClient, &HttpInfo::avatarFailed, this, &UserInfoWidget::onAvatarFailed);
    connect(infoClient, &HttpInfo::multiStatusFailed, this, &UserInfoWidget::onMultiStatusFailed);

    mouseFilter = new UserMouseFilter;
    installEventFilter(mouseFilter);
    ui.lName->installEventFilter(mouseFilter);
    ui.lPix->installEventFilter(mouseFilter);

    updateView();

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        availRect = screen->availableGeometry();
    move(posX, posY);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

UserInfoWidget::~UserInfoWidget()
{
    removeEventFilter(mouseFilter);
    ui.lName->removeEventFilter(mouseFilter);
    ui.lPix->removeEventFilter(mouseFilter);
    delete mouseFilter;
    delete infoClient;
    if (userInfoWindow == this)
        userInfoWindow = nullptr;
}

void UserInfoWidget::updateView()
{
    // A hidden window is laid out when it is shown: the first rich-text layout is costly, and
    // the window starts hidden with every run of the program.
    if (!isVisible()) {
        viewStale = true;
        return;
    }
    refreshView();
}

void UserInfoWidget::setVisible(bool visible)
{
    if (visible && viewStale)
        refreshView();
    QWidget::setVisible(visible);
}

void UserInfoWidget::refreshView()
{
    viewStale = false;
    QString status;
    if (!userName.isEmpty() && statusValid)
        status = online ? QStringLiteral("online") : QStringLiteral("offline");
    // The name comes from the network: never let it be read as markup.
    ui.lName->setText(tr("ID: <strong>") + userId.toHtmlEscaped()
        + tr("</strong><br>Name: <strong>") + userName.toHtmlEscaped()
        + tr("</strong><br>Status: <strong>") + status + QStringLiteral("</strong>"));
    resize(minimumSizeHint());
    layout()->activate();

    if (!avatar && noPhoto.isNull())
        noPhoto = loadPicture(QStringLiteral(":/images/nophoto.png"));
    const QPixmap &shown = avatar ? *avatar : noPhoto;
    ui.lPix->clear();
    // Logical height: the no-photo picture may be a high-density one.
    const int avatarHeight = qRound(shown.deviceIndependentSize().height());
    ui.lPix->setFixedHeight(avatarHeight);
    ui.lPix->setPixmap(shown);
    setMinimumSize(
        minimumSizeHint().width(), ui.lName->height() + avatarHeight + ui.bRefresh->height() + 10);
    resize(minimumSizeHint());
}

void UserInfoWidget::clearShownUser()
{
    userName.clear();
    online = false;
    statusValid = false;
    avatar.reset();
}

void UserInfoWidget::setUser(const QString &id, bool useCache)
{
    userId = id;
    clearShownUser();
    if (useCache && infoClient->names.contains(userId) && infoClient->avatars.contains(userId)) {
        userName = infoClient->names.value(userId);
        avatar = infoClient->avatars.value(userId).pixmap();
    } else {
        onbRefresh_clicked();
    }
    updateView();
}

void UserInfoWidget::requestStatus(const QString &id)
{
    if (!id.isEmpty())
        infoClient->requestInfo(id, true, useOwnLogin, email, password);
}

void UserInfoWidget::requestPeriodicStatus(const QString &id)
{
    infoClient->requestPeriodicStatus(id, useOwnLogin, email, password);
}

void UserInfoWidget::updateUserPos()
{
    // Only a corner past the area's far edges is placed by the window's size.
    if (viewStale && (posX > availRect.width() || posY > availRect.height()))
        refreshView();
    const QPoint clamped = clampToArea({ posX, posY }, availRect, size());
    posX = clamped.x();
    posY = clamped.y();
    move(posX, posY);
}

void UserInfoWidget::onbRefresh_clicked()
{
    clearShownUser();
    if (!userId.isEmpty())
        infoClient->requestInfo(userId, false, useOwnLogin, email, password);
    updateView();
}

void UserInfoWidget::onbStatus_clicked()
{
    online = false;
    statusValid = false;
    if (!userId.isEmpty())
        infoClient->requestInfo(userId, true, useOwnLogin, email, password);
    updateView();
}

void UserInfoWidget::onbClose_clicked()
{
    hide();
}

void UserInfoWidget::onNameReceived(const QString &id)
{
    if (id == userId) {
        userName = infoClient->names.value(id);
        online = infoClient->online;
        statusValid = true;
        updateView();
    }
    emit statusUpdate(id, false, infoClient->online);
}

void UserInfoWidget::onNameFailed(const QString &id)
{
    if (id == userId) {
        statusValid = false;
        updateView();
    }
    emit statusUpdate(id, true, false);
}

void UserInfoWidget::onAvatarReceived(const QString &id)
{
    if (id == userId) {
        avatar = infoClient->avatars.value(id).pixmap();
        updateView();
    }
}

void UserInfoWidget::onAvatarFailed(const QString &)
{
    updateView();
}

void UserInfoWidget::onMultiStatusReceived()
{
    const QStringList lines = infoClient->statusList;
    for (const QString &line : lines) {
        const QString lineId = line.section(QLatin1Char('='), 0, 0);
        if (lineId.isEmpty() || lineId != userId)
            continue;
        online = line.section(QLatin1Char('='), 1, 1).toLower() == QLatin1String("online");
        statusValid = true;
        updateView();
        break;
    }
    emit multiStatusUpdate(lines);
}

void UserInfoWidget::onMultiStatusFailed()
{
    statusValid = false;
    updateView();
    emit multiStatusUpdate({});
}
