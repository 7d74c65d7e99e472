// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/language.h"

#include "buildconfig.h"

#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QTranslator>

uint readLanguage(QSettings &store)
{
    const bool russianInstaller
        = store.value(QStringLiteral("Installer Language"), QStringLiteral("1049")).toString()
        == QLatin1String("1049");
    return store.value(QStringLiteral("language"), russianInstaller ? 1u : 0u).toUInt();
}

void writeInstallerLanguage(QSettings &store, const QLocale &locale)
{
    const QString installerKey = QStringLiteral("Installer Language");
    if (store.contains(installerKey) || store.contains(QStringLiteral("language")))
        return;
    const bool russian = locale.language() == QLocale::Russian;
    store.setValue(installerKey, russian ? QStringLiteral("1049") : QStringLiteral("1033"));
}

QString translationFileName(uint language)
{
    switch (language) {
    case 0:
        return QStringLiteral("quorvel_en.qm");
    case 1:
        return QStringLiteral("quorvel_ru.qm");
    default:
        return {};
    }
}

QStringList translationFolders(const QString &workingDir, const QString &programDir)
{
    const QString installed
        = QDir(programDir).filePath(QLatin1String(BuildConfig::translationsFromProgram));
    return { workingDir, programDir, QDir::cleanPath(installed) };
}

bool isInstalledProgram(const QString &programDir)
{
    const QString relative = QLatin1String(BuildConfig::translationsFromProgram);
    if (relative.isEmpty() || relative == QLatin1String("."))
        return false;
    return QFileInfo::exists(
        QDir(programDir).filePath(relative + QLatin1Char('/') + translationFileName(0)));
}

bool loadTranslation(QTranslator &translator, uint language, const QStringList &folders)
{
    const QString fileName = translationFileName(language);
    if (fileName.isEmpty())
        return false;
    for (const QString &folder : folders) {
        if (translator.load(QDir(folder).filePath(fileName)))
            return true;
    }
    return false;
}

bool loadQtTranslation(QTranslator &translator, uint language, const QStringList &folders)
{
    if (language != 1)
        return false;
    QStringList places = folders;
    places << QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const QString &folder : std::as_const(places)) {
        if (translator.load(QStringLiteral("qtbase_ru"), folder))
            return true;
    }
    return false;
}
