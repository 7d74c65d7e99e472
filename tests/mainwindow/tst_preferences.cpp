// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "mainwindow/loginscramble.h"
#include "mainwindow/placement.h"
#include "mainwindow/preferences.h"
#include "testsupport/tempconfig.h"

#include <QFile>
#include <QSettings>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The settings file as a hand edit or an earlier version left it.
bool writeSettingsFile(const TempConfig &config, const QByteArray &ini)
{
    // The settings file lives in a per-organisation folder, and QFile cannot create folders, so
    // the folder is made first. An empty ini still counts as written, because write returns 0 and
    // that equals the size.
    QDir().mkpath(config.path() + "/nadrix");
    QFile file(config.settingsFile());
    return file.open(QIODevice::WriteOnly) && file.write(ini) == ini.size();
}

// QSettings keeps what it wrote in a cache of its own for the whole process; moving the
// file's time back makes the next store object read the file again, as the next start does.
std::unique_ptr<QSettings> storeAsNextStartReadsIt(const TempConfig &config)
{
    QFile file(config.settingsFile());
    // setFileTime needs an open file. ReadWrite keeps the contents, and moving the time back an
    // hour makes the file look changed to the cache.
    if (file.open(QIODevice::ReadWrite)) {
        file.setFileTime(file.fileTime(QFileDevice::FileModificationTime).addSecs(-3600),
            QFileDevice::FileModificationTime);
    }
    return std::make_unique<QSettings>(
        QSettings::NativeFormat, QSettings::UserScope, "nadrix", "quorvel");
}

} // namespace

// Each private slot runs as one QtTest case, and a slot ending in _data supplies the rows that
// QFETCH reads in the slot of the same name without it, once per row.
class TestPreferences : public QObject {
    Q_OBJECT

private slots:
    void freshStoreDefaults();
    void saveAndRestart();
    void passwordOnlyWhenStored();
    void scramblingRoundTripsEveryCodeUnit();
    void scrambledKnownValue();
    void loginSurvivesRestarts_data();
    void loginSurvivesRestarts();
    void loginWrittenByEarlierVersions_data();
    void loginWrittenByEarlierVersions();
    void editedFile_data();
    void editedFile();
    void pointSize_data();
    void pointSize();
    void onlinePeriod_data();
    void onlinePeriod();
    void clampEdge_data();
    void clampEdge();
    void placeResized_data();
    void placeResized();
    void centredIgnoresAreaOrigin();
};

void TestPreferences::freshStoreDefaults()
{
    TempConfig config;
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, "nadrix", "quorvel");
    const Preferences p = loadPreferences(s);
    // Each later test that saves starts from these defaults, so a changed default moves their
    // expected values too.
    QCOMPARE(QPoint(p.x, p.y), QPoint(300, 200));
    QCOMPARE(QPoint(p.infoX, p.infoY), QPoint(194, 200));
    QVERIFY(p.watchClipboard && p.hideOnClose && p.alwaysTop && p.useInfo && p.ownLogin);
    QVERIFY(!p.infoVisible && !p.checkOnlineStatus && !p.storePass);
    QCOMPARE(p.onlineStatusPeriod, 1u);
    QVERIFY(p.userLogin.isEmpty() && p.userPassword.isEmpty());
    QCOMPARE(p.language, 1u);
}

void TestPreferences::saveAndRestart()
{
    TempConfig config;
    Preferences p;
    p.x = -3;
    p.y = 4000;
    p.infoX = 17;
    p.infoY = 18;
    p.watchClipboard = false;
    p.hideOnClose = false;
    p.alwaysTop = false;
    p.useInfo = false;
    p.infoVisible = true;
    p.ownLogin = false;
    p.checkOnlineStatus = true;
    p.onlineStatusPeriod = 9999;
    p.storePass = true;
    p.userLogin = QString::fromUtf8("ВасЯ@почта.рф");
    // Leading and trailing blanks, a quote, a backslash, a newline, a tab and CJK text all need
    // quoting or escaping in an INI value, so they test the scrambled text through the store's own
    // encoding.
    p.userPassword = QString::fromUtf8(" p@ss wörd;=\"\\\n\t 密码 ");
    p.language = 0;
    {
        QSettings s(QSettings::NativeFormat, QSettings::UserScope, "nadrix", "quorvel");
        savePreferences(s, p);
    }
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, "nadrix", "quorvel");
    // loadPreferences must give back every field savePreferences was given, including x -3, y 4000
    // and period 9999, with no clamping on this path.
    QCOMPARE(loadPreferences(s), p);
    // The login never lies in the file as plain text.
    QFile file(config.settingsFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    QVERIFY(!text.contains(QString::fromUtf8("ВасЯ")));
    QVERIFY(!text.contains("p@ss"));
}

void TestPreferences::passwordOnlyWhenStored()
{
    TempConfig config;
    Preferences p;
    p.userLogin = "me@example.org";
    p.userPassword = "secret";
    {
        QSettings s(QSettings::NativeFormat, QSettings::UserScope, "nadrix", "quorvel");
        savePreferences(s, p);
        // storePass is left at its default, so "up" holds nothing and only the login is written,
        // in scrambled form.
        QCOMPARE(s.value("up").toString(), QString());
        QCOMPARE(s.value("ul").toString(), scrambleLogin("me@example.org"));
    }
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, "nadrix", "quorvel");
    const Preferences loaded = loadPreferences(s);
    QCOMPARE(loaded.userLogin, QStringLiteral("me@example.org"));
    QVERIFY(loaded.userPassword.isEmpty());
}

void TestPreferences::scramblingRoundTripsEveryCodeUnit()
{
    // The string holds every UTF-16 code unit from 0 to 0xFFFF, unpaired surrogates included, so
    // scrambling must map each unit to exactly one unit.
    QString all(65536, Qt::Uninitialized);
    for (int i = 0; i < 65536; ++i)
        all[i] = QChar(char16_t(i));
    const QString scrambled = scrambleLogin(all);
    QCOMPARE(scrambled.size(), all.size());
    QCOMPARE(unscrambleLogin(scrambled), all);
    // Unscrambling and then scrambling also gives the input back, so the two functions are
    // inverses in both directions.
    QCOMPARE(scrambleLogin(unscrambleLogin(all)), all);

    // And through the real store, as a restart reads it.
    TempConfig config;
    {
        QSettings s(QSettings::NativeFormat, QSettings::UserScope, "nadrix", "quorvel");
        Preferences p;
        p.userLogin = all;
        p.userPassword = all;
        p.storePass = true;
        savePreferences(s, p);
    }
    // A plain QSettings here would answer from the process cache, so the file is read as the next
    // start would read it.
    const Preferences loaded = loadPreferences(*storeAsNextStartReadsIt(config));
    QVERIFY(loaded.userLogin == all);
    QVERIFY(loaded.userPassword == all);
    QVERIFY(scrambleLogin(QString()).isEmpty());
}

void TestPreferences::scrambledKnownValue()
{
    // 'a' (0x61) - 1 = 0x60, XOR 0x5E17 = 0x5E77; 0x0000 wraps to 0xFFFF, XOR = 0xA1E8.
    QCOMPARE(scrambleLogin(QString(QChar(u'a'))), QString(QChar(char16_t(0x5E77))));
    QCOMPARE(scrambleLogin(QString(QChar(char16_t(0)))), QString(QChar(char16_t(0xA1E8))));
    // Adding the 1 back after the XOR returns 0xFFFF + 1, which wraps to 0.
    QCOMPARE(unscrambleLogin(QString(QChar(char16_t(0xA1E8)))), QString(QChar(char16_t(0))));
}

void TestPreferences::loginSurvivesRestarts_data()
{
    QTest::addColumn<QString>("text");
    // Whether the stored value keeps the plain scrambled-text form earlier versions read.
    QTest::addColumn<bool>("textForm");

    QTest::newRow("latin") << "p@ss w0rd;=\"\\" << true;
    QTest::newRow("cyrillic") << u"тайный пароль Ёё"_s << true;
    QTest::newRow("cjk ideographs") << u"老师的花茶"_s << false;
    QTest::newRow("cjk outside the surrogate range") << u"中文密码"_s << true;
    QTest::newRow("japanese") << u"花見パスワード"_s << false;
    QTest::newRow("korean") << u"비밀번호"_s << true;
    QTest::newRow("emoji") << u"🔑😀🎉"_s << true;
    QTest::newRow("emoji and ideograph") << u"🔑自由"_s << false;
    QTest::newRow("arabic") << u"كلمة السر"_s << true;
    QTest::newRow("hebrew and greek") << u"סיסמה κωδικός"_s << true;
    QTest::newRow("devanagari") << u"पासवर्ड"_s << true;
    QTest::newRow("edges of the range")
        << QString(QChar(char16_t(0x8001))) + QChar(char16_t(0x8800)) << false;
    QTest::newRow("empty") << QString() << true;
}

void TestPreferences::loginSurvivesRestarts()
{
    QFETCH(QString, text);
    QFETCH(bool, textForm);

    TempConfig config;
    Preferences p;
    // The suffix makes every login non-empty, even in the empty row, and mixes in Cyrillic.
    p.userLogin = text + u"@почта.рф"_s;
    p.userPassword = text;
    p.storePass = true;
    {
        QSettings s(QSettings::NativeFormat, QSettings::UserScope, "nadrix", "quorvel");
        savePreferences(s, p);
    }
    // Two starts and exits: each reads the file afresh and writes it back.
    for (int start = 0; start < 2; ++start) {
        const auto store = storeAsNextStartReadsIt(config);
        const Preferences loaded = loadPreferences(*store);
        QCOMPARE(loaded.userLogin, p.userLogin);
        QCOMPARE(loaded.userPassword, p.userPassword);
        // Saving what was loaded back into the same store checks that a load-then-save round keeps
        // the value, and not only the first save.
        savePreferences(*store, loaded);
    }
    const auto store = storeAsNextStartReadsIt(config);
    // The stored value is in text form when QSettings reads it back as a QString.
    QCOMPARE(store->value("up").typeId() == QMetaType::QString, textForm);
    QFile file(config.settingsFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // An empty text is skipped, because every byte array contains the empty array.
    QVERIFY(text.isEmpty() || !file.readAll().contains(text.toUtf8()));
}

void TestPreferences::loginWrittenByEarlierVersions_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("password");

    // Each line has the key, then the scrambled text as raw UTF-8 with no quotes.
    const auto line = [](const char *key, const QString &plain) {
        return QByteArray(key) + '=' + scrambleLogin(plain).toUtf8() + '\n';
    };
    QTest::newRow("latin") << "[General]\n" + line("ul", "me@example.org") + line("up", "secret")
                           << "me@example.org"
                           << "secret";
    QTest::newRow("cyrillic and emoji")
        << "[General]\n" + line("ul", u"вася@почта.рф"_s) + line("up", u"пароль🔑"_s)
        << u"вася@почта.рф"_s << u"пароль🔑"_s;
    QTest::newRow("quoted, with escapes")
        << QByteArray("[General]\nul=\"\\0\\x5e77\"\nup=\n") << QString(QChar(0x5E18)) + u'a' << "";
    // With neither key present, both the login and the password load as empty.
    QTest::newRow("absent") << QByteArray("[General]\nX=1\n") << ""
                            << "";
}

void TestPreferences::loginWrittenByEarlierVersions()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, login);
    QFETCH(QString, password);

    TempConfig config;
    QVERIFY(writeSettingsFile(config, ini));

    const Preferences loaded = loadPreferences(*storeAsNextStartReadsIt(config));
    QCOMPARE(loaded.userLogin, login);
    QCOMPARE(loaded.userPassword, password);
}

void TestPreferences::editedFile_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<int>("x");
    QTest::addColumn<bool>("watch");
    QTest::addColumn<uint>("period");
    QTest::addColumn<uint>("language");

    QTest::newRow("empty file") << QByteArray() << 300 << true << 1u << 1u;
    // The explicit length of 12 keeps the embedded NUL and the bytes after it in the file.
    QTest::newRow("garbage") << QByteArray("\x01\xff\xfe[[[=\n==\0x", 12) << 300 << true << 1u
                             << 1u;
    QTest::newRow("numbers that do not parse")
        << QByteArray("[General]\nX=left\nwatchclipboard=perhaps\nonlinestatusperiod=abc\n") << 0
        << true << 1u << 1u;
    QTest::newRow("period zero") << QByteArray("[General]\nonlinestatusperiod=0\n") << 300 << true
                                 << 1u << 1u;
    QTest::newRow("period overflowing milliseconds")
        << QByteArray("[General]\nonlinestatusperiod=35792\n") << 300 << true << 9999u << 1u;
    QTest::newRow("negative period")
        << QByteArray("[General]\nonlinestatusperiod=-5\n") << 300 << true << 1u << 1u;
    QTest::newRow("false words") << QByteArray("[General]\nwatchclipboard=false\n") << 300 << false
                                 << 1u << 1u;
    QTest::newRow("language out of range")
        << QByteArray("[General]\nlanguage=7\n") << 300 << true << 1u << 7u;
    QTest::newRow("English installer")
        << QByteArray("[General]\nInstaller%20Language=1033\n") << 300 << true << 1u << 0u;
}

void TestPreferences::editedFile()
{
    QFETCH(QByteArray, ini);
    QFETCH(int, x);
    QFETCH(bool, watch);
    QFETCH(uint, period);
    QFETCH(uint, language);

    TempConfig config;
    QVERIFY(writeSettingsFile(config, ini));

    QSettings s(QSettings::NativeFormat, QSettings::UserScope, "nadrix", "quorvel");
    const Preferences p = loadPreferences(s);
    QCOMPARE(p.x, x);
    QCOMPARE(p.watchClipboard, watch);
    QCOMPARE(p.onlineStatusPeriod, period);
    QCOMPARE(p.language, language);
    // Whatever the file held, the loaded period must come to at least one minute of milliseconds.
    QVERIFY(onlinePeriodMs(p.onlineStatusPeriod) >= 60000);
}

void TestPreferences::pointSize_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<double>("points");
    QTest::newRow("absent") << QString() << -1.0;
    QTest::newRow("usual") << "10.5" << 10.5;
    QTest::newRow("zero") << "0" << -1.0;
    QTest::newRow("negative") << "-4" << -1.0;
    QTest::newRow("huge") << "1e9" << -1.0;
    QTest::newRow("not a number") << "nan" << -1.0;
    QTest::newRow("words") << "big" << -1.0;
}

void TestPreferences::pointSize()
{
    QFETCH(QString, stored);
    QFETCH(double, points);
    TempConfig config;
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, "nadrix", "quorvel");
    // The absent row writes no key at all, which is different from storing an empty string.
    if (!stored.isNull())
        s.setValue("favpoints", stored);
    // Any stored value that is rejected shows up as the -1.0 fallback, so only "10.5" is accepted
    // among these rows.
    QCOMPARE(favouritesPointSize(s).value_or(-1.0), points);
}

void TestPreferences::onlinePeriod_data()
{
    QTest::addColumn<uint>("minutes");
    QTest::addColumn<int>("ms");
    QTest::newRow("one minute") << 1u << 60000;
    QTest::newRow("zero") << 0u << 60000;
    // 9999 × 60000 = 599,940,000 ms, which fits in an int.
    QTest::newRow("largest offered") << 9999u << 599940000;
    // A period past the largest offered is capped at 9999 minutes rather than overflowing. Zero is
    // treated as one minute.
    QTest::newRow("would overflow") << 4000000000u << 599940000;
}

void TestPreferences::onlinePeriod()
{
    QFETCH(uint, minutes);
    QFETCH(int, ms);
    QCOMPARE(onlinePeriodMs(minutes), ms);
}

void TestPreferences::clampEdge_data()
{
    QTest::addColumn<int>("edge");
    QTest::addColumn<int>("expected");
    QTest::newRow("inside") << 300 << 300;
    QTest::newRow("at the width") << 800 << 800;
    // An edge past the area width is pulled back so the 293-wide window ends at the width: 800 -
    // 293 = 507.
    QTest::newRow("past the width") << 801 << 507;
    QTest::newRow("negative") << -1 << 0;
    QTest::newRow("far off") << 100000 << 507;
}

void TestPreferences::clampEdge()
{
    QFETCH(int, edge);
    QFETCH(int, expected);
    QCOMPARE(::clampEdge(edge, 800, 293), expected);
    // The area starts at (100, 100), yet the expected x equals clampEdge's result and y stays 5,
    // so clampToArea works relative to the area, not in screen coordinates.
    QCOMPARE(
        clampToArea({ edge, 5 }, QRect(100, 100, 800, 600), { 293, 337 }), QPoint(expected, 5));
}

void TestPreferences::placeResized_data()
{
    QTest::addColumn<QRect>("before");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("neighbour");
    QTest::addColumn<QPoint>("expected");

    const QRect main(300, 200, 293, 337);
    QTest::newRow("left of it: grows leftwards")
        << QRect(100, 100, 110, 250) << QSize(210, 300) << main << QPoint(0, 100);
    QTest::newRow("left of it: shrinks back")
        << QRect(0, 100, 210, 300) << QSize(110, 250) << main << QPoint(100, 100);
    QTest::newRow("right of it: grows rightwards")
        << QRect(600, 100, 110, 250) << QSize(190, 300) << main << QPoint(600, 100);
    QTest::newRow("above it: grows upwards")
        << QRect(300, 50, 110, 140) << QSize(110, 180) << main << QPoint(300, 10);
    QTest::newRow("kept inside the area")
        << QRect(700, 600, 100, 150) << QSize(210, 300) << QRect() << QPoint(590, 500);
    QTest::newRow("partly outside: left alone")
        << QRect(750, 100, 100, 100) << QSize(200, 100) << QRect() << QPoint(750, 100);
    QTest::newRow("larger than the area")
        << QRect(10, 10, 100, 100) << QSize(900, 100) << QRect() << QPoint(0, 10);
    QTest::newRow("no room left of it: goes right") << QRect(50, 100, 100, 100) << QSize(250, 100)
                                                    << QRect(200, 0, 300, 800) << QPoint(500, 100);
    QTest::newRow("no room beside it: stays")
        << QRect(20, 20, 60, 100) << QSize(150, 100) << QRect(100, 0, 600, 800) << QPoint(0, 20);
    QTest::newRow("put over it by the user: stays")
        << QRect(350, 250, 110, 250) << QSize(210, 300) << main << QPoint(350, 250);
}

void TestPreferences::placeResized()
{
    QFETCH(QRect, before);
    QFETCH(QSize, size);
    QFETCH(QRect, neighbour);
    QFETCH(QPoint, expected);
    const QRect area(0, 0, 800, 800);
    const QPoint place = ::placeResized(before, size, neighbour, area);
    QCOMPARE(place, expected);
}

void TestPreferences::centredIgnoresAreaOrigin()
{
    // (1280 - 431) / 2 = 424.5 comes out as 425, and (800 - 300) / 2 = 250.
    QCOMPARE(centredInArea(QRect(0, 0, 1280, 800), { 431, 300 }), QPoint(425, 250));
    // The area's origin of (60, 30) is not added to the result, and one more pixel of width and
    // height still gives (425, 250).
    QCOMPARE(centredInArea(QRect(60, 30, 1281, 801), { 431, 300 }), QPoint(425, 250));
}

// The test needs no widgets, so it runs under a QCoreApplication. The moc include provides the
// code for Q_OBJECT.
QTEST_GUILESS_MAIN(TestPreferences)
#include "tst_preferences.moc"
