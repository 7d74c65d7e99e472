// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "artkit.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace Art {

// Every pen in the kit has round caps and joins, so stroke ends and polygon corners come out soft
// rather than square.
QPen pen(const QColor &colour, qreal width)
{
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

QFont font(qreal pixelSize, bool bold)
{
    // The family is asked for by name, so text metrics in every picture depend on which font the
    // system actually provides.
    QFont f(QStringLiteral("DejaVu Sans"));
    // Pixel size takes an int, so fractional sizes are rounded; for example, the badge's inner box
    // of 18.48 gives 14.784, which is drawn at 15.
    f.setPixelSize(qRound(pixelSize));
    f.setBold(bold);
    // Without hinting, glyph outlines are not snapped to the pixel grid, so text scales evenly
    // between the 1x and 2x renders of the same picture.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

void tile(QPainter &p, const QRectF &rect, qreal radius, bool pressed)
{
    QLinearGradient fill(rect.topLeft(), rect.bottomLeft());
    fill.setColorAt(0, pressed ? blueDark : blueLight);
    fill.setColorAt(1, pressed ? blueDeep : blueDeep);
    // Saving and restoring keeps the caller's pen and brush.
    p.save();
    p.setPen(pen(blueDark, 1));
    p.setBrush(fill);
    p.drawRoundedRect(rect, radius, radius);
    // The highlight sits 1.5 inside the outline, and its radius shrinks by the same 1.5 so both
    // curves stay concentric.
    const QRectF inner = rect.adjusted(1.5, 1.5, -1.5, -1.5);
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(pressed ? QColor(0, 0, 0, 60) : QColor(255, 255, 255, 70), 1));
    p.drawRoundedRect(inner, radius - 1.5, radius - 1.5);
    p.restore();
}

QPainterPath person(QPointF head, qreal r)
{
    QPainterPath path;
    path.addEllipse(head, r, r);
    // The shoulders start 1.25 radii below the head centre, which leaves a gap of a quarter radius
    // under the head circle.
    const qreal top = head.y() + 1.25 * r;
    // The body box is 3.8 radii wide and 3.6 tall, centred under the head; for a head of radius 8
    // at (40, 60) it spans x 24.8 to 55.2, starting at y 70.
    const QRectF body(head.x() - 1.9 * r, top, 3.8 * r, 3.6 * r);
    QPainterPath shoulders;
    shoulders.moveTo(body.left(), body.center().y());
    // Starting at 180 degrees and sweeping -180 traces the top half of the box's ellipse, and
    // closeSubpath adds the straight edge across its middle.
    shoulders.arcTo(body, 180, -180);
    shoulders.closeSubpath();
    // Uniting gives one outline, so a pen strokes head and shoulders without a seam where they
    // meet.
    return path.united(shoulders);
}

void lamp(QPainter &p, const QPointF &centre, qreal radius, const QColor &colour)
{
    // The gradient centre is shifted up and left, and its radius of 1.3 times the lamp's makes
    // only the lower right edge darken.
    QRadialGradient glow(centre - QPointF(radius * 0.35, radius * 0.4), radius * 1.3);
    glow.setColorAt(0, colour.lighter(160));
    glow.setColorAt(0.55, colour);
    glow.setColorAt(1, colour.darker(140));
    p.save();
    p.setPen(pen(colour.darker(170), 0.8));
    p.setBrush(glow);
    p.drawEllipse(centre, radius, radius);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 170));
    p.drawEllipse(centre - QPointF(radius * 0.35, radius * 0.45), radius * 0.32, radius * 0.22);
    p.restore();
}

void whiteOnBlue(QPainter &p, void (*glyph)(QPainter &, const QColor &))
{
    p.save();
    // The shadow copy is drawn one unit lower first; restoring before the white pass removes that
    // offset, so the white glyph sits on top of its shadow.
    p.translate(0, 1);
    glyph(p, shade);
    p.restore();
    glyph(p, Qt::white);
}

} // namespace Art
