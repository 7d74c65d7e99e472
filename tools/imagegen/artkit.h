// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QFont>
#include <QPen>
#include <QRectF>

class QPainter;
class QPainterPath;

// The shared look of every picture: one blue family, white glyphs on blue, blue glyphs on white.
namespace Art {

inline const QColor blue(0x4a, 0x76, 0xa8);
inline const QColor blueLight(0x5b, 0x88, 0xbd);
inline const QColor blueDark(0x2b, 0x58, 0x7a);
inline const QColor blueDeep(0x3d, 0x66, 0x95);
inline const QColor mist(0xda, 0xe2, 0xea);
inline const QColor pale(0xed, 0xf1, 0xf5);
inline const QColor sky(0xb9, 0xcd, 0xe3);
inline const QColor green(0x4b, 0xb3, 0x4b);
inline const QColor red(0xe0, 0x53, 0x3d);
inline const QColor gold(0xf2, 0xb8, 0x3a);
inline const QColor shade(0x1e, 0x3d, 0x5c, 110);

QPen pen(const QColor &colour, qreal width);
QFont font(qreal pixelSize, bool bold = true);

// The blue rounded square that every 48-pixel link icon and the app icon stand on.
void tile(QPainter &p, const QRectF &rect, qreal radius, bool pressed = false);

// Head and shoulders around a head centre, the shape used for every person.
QPainterPath person(QPointF head, qreal headRadius);

// A round light with a highlight, for the status lights.
void lamp(QPainter &p, const QPointF &centre, qreal radius, const QColor &colour);

// Draws a white glyph with a soft shadow below it, so it reads on the blue band.
void whiteOnBlue(QPainter &p, void (*glyph)(QPainter &, const QColor &));

} // namespace Art
