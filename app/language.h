#pragma once

#include <QString>
#include <QStringList>

class QSettings;
class QTranslator;

// The interface language: the stored "language", else Russian when the installer
// left "1049" (or nothing) and English otherwise. 0 English, 1 Russian.
uint readLanguage(QSettings &store);

// "quorvel_en.qm", "quorvel_ru.qm", or empty for a language we have no file for.
QString translationFileName(uint language);

// Loads the language's file from the first folder that has it; false when none does.
bool loadTranslation(QTranslator &translator, uint language, const QStringList &folders);
