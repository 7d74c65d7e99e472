// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "artkit.h"
#include "pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

using namespace Art;

namespace {

// Paints a vertical gradient over the rectangle and finishes it with a dark line along its bottom
// edge.
void band(QPainter &p, const QRectF &rect)
{
    QLinearGradient fill(rect.topLeft(), rect.bottomLeft());
    fill.setColorAt(0, blueLight);
    fill.setColorAt(1, blue);
    p.fillRect(rect, fill);
    // QRectF's bottom is top plus height, so the line fills the band's last pixel row, for example
    // y 40 to 41 in a 41-high band.
    p.fillRect(QRectF(rect.left(), rect.bottom() - 1, rect.width(), 1), blueDark);
}

void border(QPainter &p, const QSizeF &size)
{
    p.setPen(QPen(blue, 1));
    p.setBrush(Qt::NoBrush);
    // The half-pixel offset and the one-pixel shrink put the 1-wide stroke exactly on the
    // outermost pixel row and column.
    p.drawRect(QRectF(QPointF(0.5, 0.5), size - QSizeF(1, 1)));
}

// The program's mark: a bold "Q" filling the given square.
void mark(QPainter &p, const QRectF &box, const QColor &colour)
{
    p.setFont(font(box.height() * 0.8));
    p.setPen(colour);
    p.drawText(box, Qt::AlignCenter, QStringLiteral("Q"));
}

// The mark on a white badge, as it stands in the title bands.
void badge(QPainter &p, const QRectF &box)
{
    p.setPen(pen(blueDark, 1));
    p.setBrush(Qt::white);
    // The corner radius is 22% of the width, which is 4.84 for the 22-wide frame badge.
    p.drawRoundedRect(box, box.width() * 0.22, box.width() * 0.22);
    const qreal inset = box.width() * 0.08;
    // The mark is inset 8% of the width on every side and nudged down by 2% of the height.
    mark(p, box.adjusted(inset, inset, -inset, -inset).translated(0, box.height() * 0.02), blue);
}

void title(QPainter &p, const QPointF &baseline, qreal size, const QColor &colour)
{
    p.setFont(font(size));
    // As with whiteOnBlue, a shade copy one unit lower is drawn first, then the coloured text over
    // it.
    p.setPen(shade);
    p.drawText(baseline + QPointF(0, 1), QStringLiteral("Quorvel"));
    p.setPen(colour);
    p.drawText(baseline, QStringLiteral("Quorvel"));
}

void people(QPainter &p)
{
    const struct {
        QPointF head;
        qreal r;
        QColor colour;
    } crowd[] = {
        { { 40, 60 }, 8, mist },
        { { 96, 58 }, 8, mist },
        { { 68, 54 }, 10, sky },
    };
    p.save();
    // Clipping cuts off the shoulders at y 95, just above the rule at 95.5; for example, the
    // middle figure's body would otherwise reach y 102.5.
    p.setClipRect(QRectF(0, 40, 200, 55));
    p.setPen(Qt::NoPen);
    for (const auto &one : crowd) {
        p.setBrush(one.colour);
        p.drawPath(person(one.head, one.r));
    }
    p.restore();
}

// Centres a lamp of radius 5 in the 12-by-12 light picture.
void lightPicture(QPainter &p, const QColor &colour)
{
    lamp(p, QPointF(6, 6), 5, colour);
}

} // namespace

void paintFrame(QPainter &p)
{
    // This size repeats the frame's entry in the picture table, and render does not clip to it.
    const QSizeF size(293, 337);
    p.fillRect(QRectF(QPointF(0, 0), size), Qt::white);
    band(p, QRectF(0, 0, size.width(), 41));
    badge(p, QRectF(8.5, 9.5, 22, 22));
    title(p, QPointF(37, 27), 17, Qt::white);
    border(p, size);
}

void paintSplash(QPainter &p)
{
    const QSizeF size(431, 300);
    // The gradient runs from the bottom of the 40-high band down to the picture's bottom edge.
    QLinearGradient body(0, 40, 0, 300);
    body.setColorAt(0, Qt::white);
    body.setColorAt(1, pale);
    p.fillRect(QRectF(QPointF(0, 0), size), body);
    p.save();
    // The faint mark's 160 square starts at (300, 160), so it runs past the 431-by-300 canvas and
    // only part of it shows.
    p.setOpacity(0.07);
    mark(p, QRectF(300, 160, 160, 160), blue);
    p.restore();
    people(p);
    // The band, badge, title and border are painted after the background layers, so nothing covers
    // them.
    band(p, QRectF(0, 0, size.width(), 40));
    badge(p, QRectF(9.5, 7.5, 25, 25));
    title(p, QPointF(43, 28), 21, Qt::white);
    // Two one-pixel rules run 12 in from each side and frame the middle area.
    p.fillRect(QRectF(12, 95.5, size.width() - 24, 1), mist);
    p.fillRect(QRectF(12, 262.5, size.width() - 24, 1), mist);
    border(p, size);
}

void paintAppIcon(QPainter &p)
{
    // In 64-unit design coordinates, the tile leaves a 2.5 margin and the mark fills a 52 square.
    tile(p, QRectF(2.5, 2.5, 59, 59), 13);
    mark(p, QRectF(6, 6, 52, 52), Qt::white);
}

void paintNoPhoto(QPainter &p)
{
    const QRectF frame(0, 0, 100, 134);
    p.fillRect(frame, pale);
    // The clip cuts the chest rectangle, which runs past the frame, off at the bottom edge.
    p.setClipRect(frame);
    p.setPen(Qt::NoPen);
    p.setBrush(mist.darker(108));
    QPainterPath figure = person(QPointF(50, 54), 19);
    QPainterPath chest;
    // The rectangle starts half a unit above the shoulders' straight edge so the union has no
    // seam; with radius 19 it spans x 13.9 to 86.1 from y 111.45 down.
    chest.addRect(50 - 1.9 * 19, 54 + 1.25 * 19 + 1.8 * 19 - 0.5, 3.8 * 19, 134);
    p.drawPath(figure.united(chest));
    // Clipping is switched off so the border is drawn in full.
    p.setClipping(false);
    p.setPen(QPen(mist.darker(115), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(frame.adjusted(0.5, 0.5, -0.5, -0.5));
}

void paintLightBlue(QPainter &p)
{
    lightPicture(p, blueLight);
}

void paintLightGreen(QPainter &p)
{
    lightPicture(p, green);
}

void paintLightGray(QPainter &p)
{
    lightPicture(p, QColor(0xa4, 0xa8, 0xad));
}
