// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "artkit.h"
#include "pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

using namespace Art;

namespace {

void arrowHead(QPainter &p, const QPointF &tip, qreal angleDegrees, qreal size)
{
    const qreal a = qDegreesToRadians(angleDegrees);
    const QPointF back(-qCos(a) * size, -qSin(a) * size);
    const QPointF side(-qSin(a) * size * 0.75, qCos(a) * size * 0.75);
    const QPointF points[] = { tip, tip + back + side, tip + back - side };
    // The head takes the current pen's colour for both stroke and fill, and it leaves a 1-wide pen
    // behind, so callers set the colour first and reset the width afterwards.
    p.setPen(pen(p.pen().color(), 1));
    p.setBrush(p.pen().color());
    p.drawPolygon(points, 3);
}

void verticalArrow(QPainter &p, bool up)
{
    // The sign flips the shape: up puts the tip at y 2.5, down puts it at y 17.5, with the head 7
    // deep and 13 wide.
    const qreal sign = up ? -1 : 1;
    const QPointF tip(10, 10 + sign * 7.5);
    const QPointF points[] = { tip, tip + QPointF(6.5, -sign * 7), tip + QPointF(-6.5, -sign * 7) };
    p.setPen(pen(blueDark, 1));
    p.setBrush(blue);
    p.drawPolygon(points, 3);
    p.drawRect(QRectF(7.5, up ? 9.5 : 3.5, 5, 7));
    p.setPen(Qt::NoPen);
    // The shaft is filled again without a pen, reaching half a unit into the head, to cover the
    // outline where shaft and head meet; going up, that outline is at y 9.5.
    p.drawRect(QRectF(8, up ? 8.5 : 4, 4, 7.5));
}

void sign(QPainter &p, const QColor &colour, bool plus)
{
    p.setPen(pen(colour.darker(130), 1));
    p.setBrush(colour);
    QPainterPath shape;
    // The horizontal bar is centred on (10, 10); for a plus, a vertical bar of the same size is
    // united with it and simplified into one outline.
    shape.addRoundedRect(QRectF(2.5, 7.5, 15, 5), 1.2, 1.2);
    if (plus)
        shape = shape.united([] {
            QPainterPath stem;
            stem.addRoundedRect(QRectF(7.5, 2.5, 5, 15), 1.2, 1.2);
            return stem;
        }());
    p.drawPath(shape.simplified());
}

} // namespace

void paintSmallFunc(QPainter &p)
{
    p.setPen(pen(blue, 2));
    // The line ends at 14, past the arrowhead's base at 13.5, so the two overlap.
    p.drawLine(QPointF(3, 6.5), QPointF(14, 6.5));
    arrowHead(p, QPointF(18, 6.5), 0, 4.5);
    // The pen is reset here because arrowHead left it at width 1.
    p.setPen(pen(blue, 2));
    p.drawLine(QPointF(6, 13.5), QPointF(17, 13.5));
    arrowHead(p, QPointF(2, 13.5), 180, 4.5);
}

void paintSmallInfo(QPainter &p)
{
    p.setPen(pen(blueDark, 1));
    p.setBrush(blue);
    // A radius of 8.5 about (10, 10) leaves 1.5 free on each side of the 20 square.
    p.drawEllipse(QPointF(10, 10), 8.5, 8.5);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(10, 5.8), 1.6, 1.6);
    p.drawRoundedRect(QRectF(8.6, 8.3, 2.8, 7.2), 0.8, 0.8);
}

void paintSmallPlus(QPainter &p)
{
    sign(p, green, true);
}

void paintSmallMinus(QPainter &p)
{
    sign(p, red, false);
}

void paintSmallNew(QPainter &p)
{
    QPainterPath page;
    page.moveTo(4.5, 1.5);
    page.lineTo(11.5, 1.5);
    page.lineTo(16.5, 6.5);
    page.lineTo(16.5, 18.5);
    page.lineTo(4.5, 18.5);
    page.closeSubpath();
    p.setPen(pen(blue, 1));
    p.setBrush(Qt::white);
    p.drawPath(page);
    p.setBrush(mist);
    const QPointF fold[] = { { 11.5, 1.5 }, { 11.5, 6.5 }, { 16.5, 6.5 } };
    p.drawPolygon(fold, 3);
}

void paintSmallLoad(QPainter &p)
{
    QPainterPath back;
    back.moveTo(1.5, 16.5);
    back.lineTo(1.5, 3.5);
    back.lineTo(7, 3.5);
    back.lineTo(8.5, 5.5);
    back.lineTo(15.5, 5.5);
    back.lineTo(15.5, 16.5);
    back.closeSubpath();
    p.setPen(pen(blueDark, 1));
    p.setBrush(blue);
    p.drawPath(back);
    // The front flap is slanted, and its top edge reaches x 19, past the back's right edge at
    // 15.5.
    const QPointF flap[] = { { 4.5, 8.5 }, { 19, 8.5 }, { 15.5, 16.5 }, { 1.5, 16.5 } };
    p.setBrush(sky);
    p.drawPolygon(flap, 4);
}

void paintSmallSave(QPainter &p)
{
    p.setPen(pen(blueDark, 1));
    p.setBrush(blue);
    QPainterPath disk;
    disk.moveTo(2.5, 2.5);
    disk.lineTo(15, 2.5);
    disk.lineTo(17.5, 5);
    disk.lineTo(17.5, 17.5);
    disk.lineTo(2.5, 17.5);
    disk.closeSubpath();
    p.drawPath(disk);
    p.setPen(Qt::NoPen);
    p.setBrush(mist);
    p.drawRect(QRectF(5.5, 2.5, 8, 5.5));
    p.setBrush(blueDark);
    p.drawRect(QRectF(10.5, 3.3, 2, 3.8));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(5, 10.5, 10, 7), 0.8, 0.8);
    p.setPen(pen(sky, 0.9));
    p.drawLine(QPointF(6.5, 13), QPointF(13.5, 13));
    p.drawLine(QPointF(6.5, 15.3), QPointF(13.5, 15.3));
}

void paintSmallUp(QPainter &p)
{
    verticalArrow(p, true);
}

void paintSmallDown(QPainter &p)
{
    verticalArrow(p, false);
}

void paintSmallRefresh(QPainter &p)
{
    const QRectF circle(3.5, 3.5, 13, 13);
    p.setPen(pen(blue, 2.2));
    p.setBrush(Qt::NoBrush);
    // Qt arc angles are in sixteenths of a degree, counter-clockwise from three o'clock; this arc
    // runs from 100 to 20 degrees, leaving a gap at the upper right.
    p.drawArc(circle, 100 * 16, 280 * 16);
    // The head sits at the arc's 100-degree end and points clockwise, toward the gap.
    arrowHead(p, QPointF(12.5, 3.7), 10, 4.8);
}

void paintSmallStatus(QPainter &p)
{
    lamp(p, QPointF(10, 10), 3.8, green);
    p.setPen(pen(blue, 1.5));
    p.setBrush(Qt::NoBrush);
    // At each radius, two 80-degree arcs are drawn, one centred on the right and one on the left,
    // spreading outward from the lamp.
    for (qreal radius : { 6.3, 9.0 }) {
        const QRectF ring(10 - radius, 10 - radius, radius * 2, radius * 2);
        p.drawArc(ring, -40 * 16, 80 * 16);
        p.drawArc(ring, 140 * 16, 80 * 16);
    }
}
