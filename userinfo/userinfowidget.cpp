// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "userinfo/userinfowidget.h"

#include "mainwindow/dragfilter.h"
#include "mainwindow/placement.h"
#include "net/httpinfo.h"
#include "net/nameresolver.h"
#include "resources/picture.h"
#include "userinfo/textfit.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace {

// The largest picture shown, in logical pixels: twice the no-photo picture. Larger ones
// are scaled down, and smaller still where the screen is not tall enough.
constexpr QSize maxPictureSize(200, 268);
constexpr int minPictureHeight = 32;
// Longer text wraps at this width; the name takes at most three lines, the ID one.
constexpr int maxTextWidth = 200;
constexpr int maxNameLines = 3;

QPixmap scaledToFit(const QPixmap &picture, QSize box, qreal ratio)
{
    const QSizeF size = picture.deviceIndependentSize();
    if (size.width() <= box.width() && size.height() <= box.height())
        return picture;
    QPixmap scaled = picture.scaled(box * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(ratio);
    return scaled;
}

// The room a label needs for its text, or another, laid out line by line as it stands. A fresh
// label: the height a word-wrapping label gives for its width can depend on its earlier text.
QSize unwrappedSize(const QLabel *label, const QString &text = QString())
{
    QLabel probe;
    probe.setFrameShape(label->frameShape());
    probe.setFont(label->font());
    probe.setText(text.isNull() ? label->text() : text);
    return probe.sizeHint();
}

QString htmlLines(const QStringList &lines)
{
    QStringList escaped;
    for (const QString &line : lines)
        escaped << line.toHtmlEscaped();
    return escaped.join(QStringLiteral("<br>"));
}

} // namespace

UserInfoWidget::UserInfoWidget(QWidget *parent)
    : UserInfoWidget(ServiceHosts::fromBuild(), parent)
{
}

UserInfoWidget::UserInfoWidget(const ServiceHosts &hosts, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    ui.setupUi(this);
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

    resolver = new NameResolver(hosts, this);
    connect(resolver, &NameResolver::resolved, this, &UserInfoWidget::nameResolved);
    connect(resolver, &NameResolver::failed, this, &UserInfoWidget::onNameLookupFailed);

    mouseFilter
        = new DragFilter(this, { posX, posY, lastMousePos, dragging }, [this] { updateUserPos(); });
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
    const QRect before(QPoint(posX, posY), size());
    showPicture(maxPictureSize);
    showText();
    // A picture that would push the window past the screen's height is made smaller.
    const int pictureHeight = ui.lPix->minimumHeight();
    const int room = availRect.height() - (minimumSizeHint().height() - pictureHeight);
    if (!availRect.isEmpty() && pictureHeight > room) {
        showPicture(QSize(maxPictureSize.width(), qMax(room, minPictureHeight)));
        showText();
    }
    setMinimumSize(minimumSizeHint());
    resize(minimumSizeHint());
    if (size() != before.size())
        placeAfterResize(before);
    laidOut = true;
}

void UserInfoWidget::showPicture(QSize box)
{
    if ((!avatar || avatar->isNull()) && noPhoto.isNull())
        noPhoto = loadPicture(QStringLiteral(":/images/nophoto.png"));
    // A user with no picture, or one that does not decode, shows the no-photo picture.
    const QPixmap &picture = avatar && !avatar->isNull() ? *avatar : noPhoto;
    const QPixmap shown = scaledToFit(picture, box, devicePixelRatioF());
    ui.lPix->clear();
    // Logical height: the no-photo picture may be a high-density one.
    const int height = qRound(shown.deviceIndependentSize().height());
    ui.lPix->setFixedHeight(height);
    ui.lPix->setPixmap(shown);
}

void UserInfoWidget::showText()
{
    const QString idCaption = tr("ID: <strong>");
    const QString nameCaption = tr("</strong><br>Name: <strong>");
    const QString statusCaption = tr("</strong><br>Status: <strong>");
    const QString status = statusWord();
    const QFont font = ui.lName->font();
    QFont bold = font;
    bold.setBold(true);
    const QFontMetricsF boldMetrics(bold);
    const qreal idIndent = lastLineWidth(idCaption, font);
    const qreal nameIndent = lastLineWidth(nameCaption, font);
    const qreal statusWidth
        = lastLineWidth(statusCaption, font) + boldMetrics.horizontalAdvance(status);
    const qreal natural = std::max({ idIndent + boldMetrics.horizontalAdvance(userId),
        nameIndent + boldMetrics.horizontalAdvance(userName), statusWidth });

    // As wide as the picture and the buttons, wider for text up to a bound, and never
    // narrower than the status line.
    const int padding = labelPadding();
    const int column = std::max(
        { int(std::ceil(std::min(natural, std::max<qreal>(maxTextWidth, statusWidth)))) + padding,
            ui.lPix->minimumSizeHint().width(), ui.frame->minimumSizeHint().width() });
    const qreal textWidth = column - padding;
    const FittedText id = fitLines(userId, bold, textWidth - idIndent, textWidth, 1);
    const FittedText name
        = fitLines(userName, bold, textWidth - nameIndent, textWidth, maxNameLines);

    // The name comes from the network: never let it be read as markup.
    ui.lName->setText(idCaption + htmlLines(id.lines) + nameCaption + htmlLines(name.lines)
        + statusCaption + status.toHtmlEscaped() + QStringLiteral("</strong>"));
    QStringList hidden;
    if (id.elided)
        hidden << userId;
    if (name.elided)
        hidden << userName;
    ui.lName->setToolTip(hidden.join(QLatin1Char('\n')));
    ui.lName->setFixedSize(column, unwrappedSize(ui.lName).height());
}

int UserInfoWidget::labelPadding()
{
    if (textPadding < 0) {
        QFont bold = ui.lName->font();
        bold.setBold(true);
        // One pixel more: text advances are fractional.
        textPadding = unwrappedSize(ui.lName, QStringLiteral("<strong>x</strong>")).width()
            - int(std::ceil(QFontMetricsF(bold).horizontalAdvance(QLatin1Char('x')))) + 1;
    }
    return textPadding;
}

QString UserInfoWidget::statusWord() const
{
    if (!statusNote.isEmpty())
        return statusNote;
    if (userName.isEmpty() || !statusValid)
        return {};
    return online ? tr("online") : tr("offline");
}

void UserInfoWidget::placeAfterResize(const QRect &before)
{
    // The size before the first layout is the form's: growing from it would move the window
    // a little at every start.
    const bool besideNeighbour = laidOut && neighbour && neighbour->isVisible();
    const QRect beside = besideNeighbour ? neighbour->frameGeometry() : QRect();
    const QPoint place = placeResized(before, size(), beside, availRect);
    posX = place.x();
    posY = place.y();
    move(place);
}

void UserInfoWidget::clearShownUser()
{
    userName.clear();
    online = false;
    statusValid = false;
    statusNote.clear();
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

void UserInfoWidget::lookUpName(const QString &name)
{
    resolver->resolve(name);
    if (resolver->isPending() && !statusNote.isEmpty()) {
        statusNote.clear();
        updateView();
    }
}

void UserInfoWidget::cancelNameLookup()
{
    resolver->cancel();
}

void UserInfoWidget::onNameLookupFailed(const QString &name, NameResolver::Failure failure)
{
    statusNote = failure == NameResolver::Failure::NotFound ? tr("name %1 not found").arg(name)
                                                            : tr("name %1: no answer").arg(name);
    updateView();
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
