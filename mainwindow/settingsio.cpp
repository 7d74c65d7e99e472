// Moving the preferences between the settings store and the windows.
#include "mainwindow/quorvel.h"

#include <QHeaderView>
#include <QPushButton>
#include <QSettings>
#include <QTreeWidget>


void quorvel::loadSettings()
{
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("nadrix"),
                    QStringLiteral("quorvel"));
    prefs = loadPreferences(store);
    posX = prefs.x;
    posY = prefs.y;
    updatePos();
    ui.bOpenInfo->setEnabled(prefs.useInfo);

    if (const auto points = favouritesPointSize(store)) {
        QFont font = ui.twFav->font();
        font.setPointSizeF(*points);
        ui.twFav->setFont(font);
        for (int column = 0; column < 3; ++column)
            ui.twFav->headerItem()->setFont(column, font);
    }
}

void quorvel::saveSettings()
{
    prefs.x = posX;
    prefs.y = posY;
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("nadrix"),
                    QStringLiteral("quorvel"));
    savePreferences(store, prefs);
}
