// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "artkit.h"
#include "pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

using namespace Art;

namespace {

const QPointF centre(15, 15.5);

// An opaque blue plate: the same buttons sit on the blue title band, on the white user info
// and about windows and in the tray menu, and must read on all of them.
void plate(QPainter &p)
{
    QLinearGradient fill(0, 3, 0, 28);
    fill.setColorAt(0, QColor(0x6a, 0x93, 0xc3));
    fill.setColorAt(1, QColor(0x3b, 0x65, 0x96));
    p.setPen(pen(QColor(0x2c, 0x52, 0x7e), 1));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(2.5, 3, 25, 25), 5, 5);
    p.setPen(pen(QColor(255, 255, 255, 70), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(3.5, 4, 23, 23), 4, 4);
}

void gear(QPainter &p, const QColor &colour)
{
    constexpr int teeth = 8;
    QPainterPath outline;
    for (int i = 0; i < teeth * 4; ++i) {
        const qreal angle = (i - 0.5) * M_PI / (teeth * 2);
        const qreal radius = (i % 4 < 2) ? 9.3 : 7.0;
        const QPointF point = centre + QPointF(qCos(angle), qSin(angle)) * radius;
        i == 0 ? outline.moveTo(point) : outline.lineTo(point);
    }
    outline.closeSubpath();
    outline.addEllipse(centre, 3.2, 3.2);
    outline.setFillRule(Qt::OddEvenFill);
    p.setPen(pen(colour, 0.8));
    p.setBrush(colour);
    p.drawPath(outline);
}

void bar(QPainter &p, const QColor &colour)
{
    p.setPen(pen(colour, 3));
    p.drawLine(QPointF(9, 21), QPointF(21, 21));
}

void cross(QPainter &p, const QColor &colour)
{
    p.setPen(pen(colour, 2.8));
    p.drawLine(centre + QPointF(-6, -6), centre + QPointF(6, 6));
    p.drawLine(centre + QPointF(-6, 6), centre + QPointF(6, -6));
}

void info(QPainter &p, const QColor &colour)
{
    p.setPen(pen(colour, 1.8));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, 9, 9);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(centre + QPointF(0, -4.6), 1.7, 1.7);
    p.drawRoundedRect(QRectF(centre.x() - 1.4, centre.y() - 1.6, 2.8, 7.8), 1, 1);
}

} // namespace

void paintTitleConfig(QPainter &p)
{
    plate(p);
    whiteOnBlue(p, gear);
}

void paintTitleMinimize(QPainter &p)
{
    plate(p);
    whiteOnBlue(p, bar);
}

void paintTitleClose(QPainter &p)
{
    plate(p);
    whiteOnBlue(p, cross);
}

void paintTitleAbout(QPainter &p)
{
    plate(p);
    whiteOnBlue(p, info);
}
