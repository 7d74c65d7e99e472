// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QTreeWidgetItem>

// One row of the favourites list: number, ID, and the name with its online light. The view
// asks for texts and the light as it draws; nothing is stored as item data, so making a
// row costs little more than the object (a list of thousands is made at every start).
class FavouriteItem final : public QTreeWidgetItem {
public:
    // Light codes: 0 unknown (blue), 1 online (green), 2 offline (grey).
    FavouriteItem(int number, const QString &id, const QString &name, int light);

    QVariant data(int column, int role) const override;

    const QString &id() const { return userId; }
    int light() const { return lightCode; }
    // Redraws the row when it is in a view (unless quiet: the caller redraws the view); an
    // unknown code shows as unknown. True when the light changed.
    bool setLight(int code, bool quiet = false);
    // The last state known and when it was checked (on LightClock); an out-of-date state
    // shows the blue light, and the tooltip tells its age. True when the light changed.
    bool setState(int code, qint64 checkedAt, bool outOfDate, bool quiet = false);
    void setName(const QString &name);

    // "online, checked 40 s ago", "no state yet", ...
    static QString stateText(int code, qint64 checkedAt, bool outOfDate, qint64 now);
    static QString ageText(qint64 milliseconds);

private:
    int number;
    QString userId;
    QString userName;
    int lightCode = 0;
    int stateCode = 0;
    qint64 checkedAt = 0;
    bool outOfDate = false;
};
