// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/language.h"

#include "buildconfig.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QXmlStreamReader>

namespace {

const QString appId = QStringLiteral("org.nadrix.Quorvel");
const QList<int> themeSizes = { 16, 22, 24, 32, 48, 64, 128, 256 };

QString themeIcon(int size)
{
    return QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(appId);
}

} // namespace

class TestInstall : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void installedFiles_data();
    void installedFiles();
    void themeIcons();
    void validators_data();
    void validators();
    void namesAgree();
    void installedProgramFindsCatalogues_data();
    void installedProgramFindsCatalogues();
    void installedProgramKnowsItself();
    void windowsIcon();

private:
    QString installed(const QString &relative) const { return prefix.filePath(relative); }

    QTemporaryDir prefix;
};

void TestInstall::initTestCase()
{
    QVERIFY(prefix.isValid());
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(qEnvironmentVariable("CMAKE_COMMAND"),
        { QStringLiteral("--install"), qEnvironmentVariable("QUORVEL_BUILD_DIR"),
            QStringLiteral("--prefix"), prefix.path() });
    QVERIFY(install.waitForFinished(120000));
    QVERIFY2(install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0,
        install.readAll().constData());
}

void TestInstall::installedFiles_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("program") << "bin/quorvel";
    QTest::newRow("English catalogue") << "share/quorvel/translations/quorvel_en.qm";
    QTest::newRow("Russian catalogue") << "share/quorvel/translations/quorvel_ru.qm";
    QTest::newRow("menu entry") << "share/applications/" + appId + ".desktop";
    QTest::newRow("metainfo") << "share/metainfo/" + appId + ".metainfo.xml";
}

void TestInstall::installedFiles()
{
    QFETCH(QString, path);
    QVERIFY2(QFile::exists(installed(path)), qPrintable(path));
    if (path.startsWith(QLatin1String("bin/")))
        QVERIFY(QFileInfo(installed(path)).isExecutable());
}

void TestInstall::themeIcons()
{
    for (int size : themeSizes) {
        const QImage icon(installed(themeIcon(size)));
        QCOMPARE(icon.size(), QSize(size, size));
        QVERIFY(icon.hasAlphaChannel());
    }
}

void TestInstall::validators_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("menu entry") << "desktop-file-validate"
                                << QStringList { installed(
                                       "share/applications/" + appId + ".desktop") };
    QTest::newRow("metainfo") << "appstreamcli"
                              << QStringList { "validate", "--no-net",
                                     installed("share/metainfo/" + appId + ".metainfo.xml") };
}

void TestInstall::validators()
{
    QFETCH(QString, tool);
    QFETCH(QStringList, arguments);
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        QSKIP(qPrintable(tool + " is not installed"));
    QProcess validator;
    validator.setProcessChannelMode(QProcess::MergedChannels);
    validator.start(program, arguments);
    QVERIFY(validator.waitForFinished(60000));
    const QByteArray report = validator.readAll();
    QVERIFY2(validator.exitStatus() == QProcess::NormalExit && validator.exitCode() == 0,
        report.constData());
    // desktop-file-validate warns on stdout with exit status 0.
    QVERIFY2(!report.contains("warning:"), report.constData());
}

void TestInstall::namesAgree()
{
    QSettings entry(installed("share/applications/" + appId + ".desktop"), QSettings::IniFormat);
    entry.beginGroup(QStringLiteral("Desktop Entry"));
    QVERIFY(QFileInfo(installed("bin/" + entry.value("Exec").toString())).isExecutable());
    QCOMPARE(entry.value("Icon").toString(), appId);

    QFile file(installed("share/metainfo/" + appId + ".metainfo.xml"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QMap<QString, QString> firstOf;
    QString release;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString name = xml.name().toString();
        if (name == QLatin1String("release") && release.isEmpty())
            release = xml.attributes().value(QLatin1String("version")).toString();
        else if ((name == QLatin1String("id") || name == QLatin1String("launchable"))
            && !firstOf.contains(name))
            firstOf.insert(name, xml.readElementText());
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(firstOf.value("id"), appId);
    QCOMPARE(firstOf.value("launchable"), appId + ".desktop");
    // The newest release named there is the version this build is.
    QCOMPARE("v" + release, QLatin1String(BuildConfig::versionText));
}

void TestInstall::installedProgramFindsCatalogues_data()
{
    QTest::addColumn<uint>("language");
    QTest::newRow("English") << 0u;
    QTest::newRow("Russian") << 1u;
}

void TestInstall::installedProgramFindsCatalogues()
{
    QFETCH(uint, language);
    // Started from a menu: the working directory has no catalogues, nor has the program's.
    QTemporaryDir elsewhere;
    QTranslator translator;
    QVERIFY(loadTranslation(
        translator, language, translationFolders(elsewhere.path(), installed("bin"))));
    QCOMPARE(QFileInfo(translator.filePath()).canonicalFilePath(),
        QFileInfo(installed("share/quorvel/translations/" + translationFileName(language)))
            .canonicalFilePath());
}

void TestInstall::installedProgramKnowsItself()
{
    // The installed program keeps its list in the user's data folder; a build tree's stays
    // portable.
    QVERIFY(isInstalledProgram(installed("bin")));
    QVERIFY(!isInstalledProgram(qEnvironmentVariable("QUORVEL_BUILD_DIR") + "/bin"));
}

void TestInstall::windowsIcon()
{
    const QString path
        = qEnvironmentVariable("QUORVEL_SOURCE_DIR") + "/resources/icons/quorvel.ico";
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QDataStream in(&file);
    in.setByteOrder(QDataStream::LittleEndian);
    quint16 reserved, type, count;
    in >> reserved >> type >> count;
    QCOMPARE(reserved, 0);
    QCOMPARE(type, 1);
    const QList<int> sizes = { 256, 48, 32, 16 };
    QCOMPARE(count, sizes.size());
    for (int size : sizes) {
        quint8 width, height, colours, zero;
        quint16 planes, bitsPerPixel;
        quint32 bytes, offset;
        in >> width >> height >> colours >> zero >> planes >> bitsPerPixel >> bytes >> offset;
        QCOMPARE(width, size % 256);
        QCOMPARE(height, size % 256);
        QCOMPARE(bitsPerPixel, 32);
        QVERIFY(offset + bytes <= file.size());
    }

    // Every entry reads back as the same pixels as the theme icon of its size.
    QImageReader reader(path, "ico");
    QCOMPARE(reader.imageCount(), sizes.size());
    for (int i = 0; i < sizes.size(); ++i) {
        QVERIFY(reader.jumpToImage(i));
        const QImage entry = reader.read().convertToFormat(QImage::Format_ARGB32);
        const QImage theme = QImage(qEnvironmentVariable("QUORVEL_SOURCE_DIR")
            + QStringLiteral("/resources/icons/quorvel-%1.png").arg(sizes[i]))
                                 .convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(entry, theme);
    }
}

QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
