#pragma once

#include <QString>

// The first user ID in a text: "id=" digits, else "id" digits, else leading digits.
// Empty when there is none.
QString extractId(const QString &text);

// The clipboard watch's reading of one clipboard text: the ID it brings, or empty when
// the text is to be left alone (the field's own text, over 1000 characters, an "mp3"
// address) or holds no ID other than the current one.
QString idFromClipboard(
    const QString &clipboardText, const QString &fieldText, const QString &currentId);
