// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "artkit.h"
#include "pictures.h"

#include <QPainter>
#include <QPainterPath>

using namespace Art;

namespace {

// The 45 square leaves a margin of 1.5 in the 48 icon; the .5 puts the tile's 1-wide outline on
// whole pixels.
const QRectF tileRect(1.5, 1.5, 45, 45);

void background(QPainter &p)
{
    tile(p, tileRect, 9);
}

// A white-framed photo with a landscape, its frame inside the given rectangle.
void photo(QPainter &p, const QRectF &frame)
{
    p.setPen(pen(blueDark, 0.8));
    p.setBrush(Qt::white);
    p.drawRoundedRect(frame, 1.5, 1.5);
    // Insetting by 2.5 leaves a white margin inside the frame around the sky.
    const QRectF picture = frame.adjusted(2.5, 2.5, -2.5, -2.5);
    p.fillRect(picture, sky);
    QPainterPath hills;
    // The hills run from the bottom-left corner to a peak at 35% of the width, dip at 60%, rise
    // again at 75%, then drop to the bottom-right corner.
    hills.moveTo(picture.bottomLeft());
    hills.lineTo(picture.left() + picture.width() * 0.35, picture.top() + picture.height() * 0.35);
    hills.lineTo(picture.left() + picture.width() * 0.6, picture.top() + picture.height() * 0.7);
    hills.lineTo(picture.left() + picture.width() * 0.75, picture.top() + picture.height() * 0.5);
    hills.lineTo(picture.bottomRight());
    hills.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(blue);
    p.drawPath(hills);
    p.setBrush(gold);
    // The sun sits at 80% of the width and a quarter of the way down, with a radius of 13% of the
    // picture's height.
    p.drawEllipse(
        QPointF(picture.right() - picture.width() * 0.2, picture.top() + picture.height() * 0.25),
        picture.height() * 0.13, picture.height() * 0.13);
}

void whitePerson(QPainter &p, QPointF head, qreal r, qreal opacity = 1)
{
    p.save();
    // Figures in the background are drawn at reduced opacity, which is restored for the caller.
    p.setOpacity(opacity);
    p.setPen(pen(blueDark, 0.8));
    p.setBrush(Qt::white);
    p.drawPath(person(head, r));
    p.restore();
}

void playTriangle(QPainter &p, const QPointF &centre, qreal size, const QColor &colour)
{
    // The triangle points right; it is one size wide and 1.1 sizes tall, so a size of 9 gives 9 by
    // 9.9.
    const QPointF points[] = { centre + QPointF(-size * 0.4, -size * 0.55),
        centre + QPointF(size * 0.6, 0), centre + QPointF(-size * 0.4, size * 0.55) };
    // Stroking in the fill colour with round joins softens the corners and grows the shape by 0.6.
    p.setPen(pen(colour, 1.2));
    p.setBrush(colour);
    p.drawPolygon(points, 3);
}

// A strip of film: a white band with holes along both edges.
void film(QPainter &p, const QRectF &strip)
{
    p.setPen(pen(blueDark, 0.8));
    p.setBrush(Qt::white);
    p.drawRoundedRect(strip, 2.5, 2.5);
    p.setPen(Qt::NoPen);
    p.setBrush(blue);
    // Holes are 5.2 apart, starting 3 in from the left, and the loop stops once a hole's right
    // edge would come within 1 of the strip's right end.
    for (qreal x = strip.left() + 3; x + 3 <= strip.right() - 1; x += 5.2) {
        p.drawRoundedRect(QRectF(x, strip.top() + 1.6, 3, 2.6), 0.6, 0.6);
        // The bottom row mirrors the top one, also 1.6 from its edge.
        p.drawRoundedRect(QRectF(x, strip.bottom() - 4.2, 3, 2.6), 0.6, 0.6);
    }
}

void note(QPainter &p, const QPointF &head)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.save();
    p.translate(head);
    // Working in a translated and rotated system tilts the note head 20 degrees about its own
    // centre.
    p.rotate(-20);
    p.drawEllipse(QPointF(0, 0), 4.6, 3.4);
    p.restore();
}

void pencil(QPainter &p)
{
    p.save();
    p.translate(33, 31);
    // After the 45-degree turn, the local positive y points down and to the left, so the tip at y
    // 7 ends up at the lower left and the body reaches up and to the right.
    p.rotate(45);
    p.setPen(pen(blueDark, 0.8));
    p.setBrush(gold);
    p.drawRect(QRectF(-2.6, -12, 5.2, 14));
    // The wooden tip is a triangle under the body, and the darker lead triangle shares its point.
    const QPointF tip[] = { { -2.6, 2 }, { 2.6, 2 }, { 0, 7 } };
    p.setBrush(QColor(0xf6, 0xdc, 0xb0));
    p.drawPolygon(tip, 3);
    p.setBrush(blueDark);
    const QPointF lead[] = { { -0.9, 5.3 }, { 0.9, 5.3 }, { 0, 7 } };
    p.drawPolygon(lead, 3);
    p.restore();
}

} // namespace

void paintLinkPhoto(QPainter &p)
{
    background(p);
    p.save();
    p.translate(24, 24);
    // A card tilted 12 degrees about the icon's centre, at 75% opacity, lies behind the front
    // photo.
    p.rotate(-12);
    p.setOpacity(0.75);
    p.setPen(pen(blueDark, 0.8));
    p.setBrush(QColor(0xe8, 0xee, 0xf5));
    p.drawRoundedRect(QRectF(-14, -13, 26, 21), 1.5, 1.5);
    p.restore();
    photo(p, QRectF(12, 17, 27, 21));
}

void paintLinkPhotoWith(QPainter &p)
{
    background(p);
    p.setPen(pen(blueDark, 0.8));
    p.setBrush(Qt::white);
    const QRectF frame(9.5, 10.5, 29, 27);
    p.drawRoundedRect(frame, 1.5, 1.5);
    // This repeats the photo margin, but the inner area is kept so the figure can be clipped to
    // it.
    const QRectF picture = frame.adjusted(2.5, 2.5, -2.5, -2.5);
    p.fillRect(picture, sky);
    p.save();
    p.setClipRect(picture);
    p.setPen(Qt::NoPen);
    p.setBrush(blue);
    // With a head radius of 4.6 at y 21, the body would reach y 43.3; the clip stops it at the
    // picture's bottom, 35.
    p.drawPath(person(QPointF(24, 21), 4.6));
    p.restore();
}

void paintLinkNotes(QPainter &p)
{
    background(p);
    QPainterPath page;
    // The page outline cuts 6.5 off its top-right corner, and that corner is then filled as the
    // fold.
    page.moveTo(12.5, 9.5);
    page.lineTo(29, 9.5);
    page.lineTo(35.5, 16);
    page.lineTo(35.5, 38.5);
    page.lineTo(12.5, 38.5);
    page.closeSubpath();
    p.setPen(pen(blueDark, 0.8));
    p.setBrush(Qt::white);
    p.drawPath(page);
    p.setBrush(mist);
    const QPointF fold[] = { { 29, 9.5 }, { 29, 16 }, { 35.5, 16 } };
    p.drawPolygon(fold, 3);
    p.setPen(pen(blue, 1.6));
    // Lines fall at y 19, 23.5, 28 and 32.5; only the first is shorter, ending at x 26.
    for (qreal y = 19; y <= 34; y += 4.5)
        p.drawLine(QPointF(16, y), QPointF(y < 20 ? 26 : 31, y));
    // The pencil is drawn last so it crosses over the lines.
    pencil(p);
}

void paintLinkQuestions(QPainter &p)
{
    background(p);
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(8.5, 9.5, 31, 23), 7, 7);
    QPainterPath tail;
    tail.moveTo(15, 30);
    tail.lineTo(13, 39.5);
    tail.lineTo(23, 31);
    tail.closeSubpath();
    p.setPen(pen(blueDark, 0.8));
    p.setBrush(Qt::white);
    // Uniting the bubble and tail gives one outline with no stroke where the tail joins.
    p.drawPath(bubble.united(tail));
    p.setFont(font(19));
    p.setPen(blue);
    p.drawText(QRectF(8.5, 9.5, 31, 23), Qt::AlignCenter, QStringLiteral("?"));
}

void paintLinkFriends(QPainter &p)
{
    background(p);
    // The farther, smaller friend is drawn first at 80% opacity, so the front figure overlaps it.
    whitePerson(p, QPointF(30.5, 17), 5.2, 0.8);
    whitePerson(p, QPointF(19, 20), 6);
}

void paintLinkVideo(QPainter &p)
{
    background(p);
    film(p, QRectF(7.5, 11.5, 33, 25));
    p.setPen(pen(blueDark, 0.8));
    p.setBrush(sky);
    // The screen covers the middle of the film; the hole rows at y 13.1 to 15.7 and 32.3 to 34.9
    // stay visible above and below it.
    p.drawRect(QRectF(10.5, 17, 27, 14));
    playTriangle(p, QPointF(24, 24), 9, blue);
}

void paintLinkVideoWith(QPainter &p)
{
    background(p);
    film(p, QRectF(7.5, 11.5, 33, 25));
    const QRectF screen(10.5, 17, 27, 14);
    p.setPen(pen(blueDark, 0.8));
    p.setBrush(sky);
    p.drawRect(screen);
    p.save();
    p.setClipRect(screen);
    p.setPen(Qt::NoPen);
    p.setBrush(blue);
    p.drawPath(person(QPointF(18.5, 22.5), 3.2));
    p.restore();
    // A smaller triangle sits to the right of the figure.
    playTriangle(p, QPointF(30, 24), 6.5, blue);
}

void paintLinkMusic(QPainter &p)
{
    background(p);
    p.setPen(pen(Qt::white, 2.4));
    p.drawLine(QPointF(20, 32), QPointF(20, 13));
    p.drawLine(QPointF(33, 29), QPointF(33, 10));
    QPainterPath beam;
    // The beam is a 5-high band joining the stem tops and rising to the right.
    beam.moveTo(19, 12.5);
    beam.lineTo(34, 9);
    beam.lineTo(34, 14);
    beam.lineTo(19, 17.5);
    beam.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(beam);
    // Each head is centred 3.5 left of its stem's x, at the stem's lower end.
    note(p, QPointF(16.5, 33));
    note(p, QPointF(29.5, 30));
}

void paintLinkApps(QPainter &p)
{
    background(p);
    p.setPen(pen(blueDark, 0.8));
    p.setBrush(Qt::white);
    // Only three cells are drawn; the fourth place, at upper right, gets a white plus centred at
    // (31.5, 16.5), the centre of the missing cell.
    const qreal cells[][2] = { { 10.5, 10.5 }, { 10.5, 25.5 }, { 25.5, 25.5 } };
    for (const auto &cell : cells)
        p.drawRoundedRect(QRectF(cell[0], cell[1], 12, 12), 3, 3);
    p.setPen(pen(Qt::white, 2.6));
    p.drawLine(QPointF(31.5, 11), QPointF(31.5, 22));
    p.drawLine(QPointF(26, 16.5), QPointF(37, 16.5));
}

void paintLinkGroups(QPainter &p)
{
    background(p);
    // The side members are drawn first at 80% opacity, then the larger middle one over them.
    whitePerson(p, QPointF(14, 19), 4.4, 0.8);
    whitePerson(p, QPointF(34, 19), 4.4, 0.8);
    whitePerson(p, QPointF(24, 20.5), 5.6);
}

void paintFuncPressed(QPainter &p)
{
    // The pressed tile carries two 4.5-wide arrows, the upper pointing right and the lower
    // pointing left.
    tile(p, tileRect, 9, true);
    p.setPen(pen(Qt::white, 4.5));
    p.drawLine(QPointF(10, 17), QPointF(36, 17));
    p.drawLine(QPointF(29, 10), QPointF(37, 17));
    p.drawLine(QPointF(29, 24), QPointF(37, 17));
    p.drawLine(QPointF(12, 31), QPointF(38, 31));
    p.drawLine(QPointF(19, 24), QPointF(11, 31));
    p.drawLine(QPointF(19, 38), QPointF(11, 31));
}
