#pragma once

#include <QPixmap>
#include <QString>

// Loads a compiled-in picture for a screen of the given pixel density: from its "@2x" file
// when the density is above 1 and one exists, fitted to exactly density × the picture's size,
// so a label shows it pixel for pixel at the picture's own logical size. QIcon finds "@2x"
// files by itself; QPixmap does not.
QPixmap loadPicture(const QString &path, qreal devicePixelRatio);

// The same for the application's density (the highest of its screens).
QPixmap loadPicture(const QString &path);
