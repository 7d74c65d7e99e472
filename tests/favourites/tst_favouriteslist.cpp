// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "favourites/favouritesfile.h"
#include "favourites/listloader.h"
#include "favourites/onlinecheck.h"
#include "mainwindow/dialogs.h"
#include "mainwindow/loginscramble.h"
#include "mainwindow/quorvel.h"
#include "net/httpengine.h"
#include "net/httpinfo.h"
#include "testsupport/hostilepictures.h"
#include "testsupport/loopbackserver.h"
#include "testsupport/tempconfig.h"

#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTreeWidget>

#include <cerrno>
#include <memory>

Q_DECLARE_METATYPE(ScriptedReply)

namespace {

void writeFile(const QString &name, const QByteArray &bytes)
{
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readFile(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A list as the program writes it for users added without a name or picture.
QByteArray writtenList(const QStringList &ids)
{
    QHash<QString, QString> names;
    for (const QString &id : ids)
        names.insert(id, QLatin1String(""));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    writeFavourites(&buffer, ids, names, {});
    return bytes;
}

QPixmap picture(QColor colour)
{
    QPixmap pixmap(100, 134);
    pixmap.fill(colour);
    return pixmap;
}

} // namespace

class TestFavouritesList : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void addTakesCachedNameAndPicture_data();
    void addTakesCachedNameAndPicture();
    void rowsAndButtonsAfterEdits();
    void movesAtTheEnds_data();
    void movesAtTheEnds();
    void deleteKeepsDuplicateEntry();
    void doubleClickText_data();
    void doubleClickText();
    void clearPrompt_data();
    void clearPrompt();
    void loadPrompt_data();
    void loadPrompt();
    void failedSaveWarnsAndKeepsChanged();
    void workingListSurvivesRestart();
    void workingListOfHugeJpegsStaysSmall();
    void foreignWorkingListGivesEmptyList();
    void loadLeavesListForWhatIsNoList_data();
    void loadLeavesListForWhatIsNoList();
    void loadOfDamagedListWarns();
    void damagedWorkingListCopiedAside_data();
    void damagedWorkingListCopiedAside();
    void failedExitSaveToldAtNextStart();
    void workingListChangedWhileRunning_data();
    void workingListChangedWhileRunning();
    void workingListComesOnceWindowIsUp_data();
    void workingListComesOnceWindowIsUp();
    void actionBeforeWorkingListIsIn_data();
    void actionBeforeWorkingListIsIn();
    void saveAddsExtension();
    void checkInterval_data();
    void checkInterval();
    void periodicCheckAsksInListOrder();
    void periodicCheckOffTurnsLightsBlue();
    void periodicCheckWithWrongPassword();
    void lightsForUnlistedUser();
    void replyRedrawsOnlyItsRow();
    void statusButtonTurnsLightBlueThenAnswer();
    void multiStatusParts_data();
    void multiStatusParts();
    void checkFollowsSettings_data();
    void checkFollowsSettings();
    void noLoginWithoutEmail();
    void multiStatusReplySetsLights_data();
    void multiStatusReplySetsLights();
    void batchGoesInPartsOneAtATime();
    void copiedLinkCompletesWhileChecksRun_data();
    void copiedLinkCompletesWhileChecksRun();
    void tooltipsTellCountsAndAges();
    void noticeWhenMarkedFavouriteComesOnline();
    void namelessFavouriteTakesName();

private:
    // The working list the next window starts with.
    void writeWorkingList(const QStringList &ids) const
    {
        writeFile(config->path() + "/quorvel.qvl", writtenList(ids));
    }
    // Waits until the whole-list check has no part in flight or to send.
    void waitForBatch() const { QTRY_VERIFY_WITH_TIMEOUT(!window->isBatchRunning(), 10000); }
    // Built as main() builds it: the working list is read beside it and not in yet.
    void buildWindow();
    void makeWindow();
    void add(const QString &id);
    void select(int row);
    QTreeWidget *tree() const { return window->findChild<QTreeWidget *>("twFav"); }
    QPushButton *button(const char *name) const { return window->findChild<QPushButton *>(name); }
    QStringList rows(int column) const;
    QImage light(int row) const
    {
        return tree()->topLevelItem(row)->icon(2).pixmap(12, 12).toImage();
    }
    static QImage lightImage(const char *name)
    {
        return QIcon(QString(":/images/%1.png").arg(name)).pixmap(12, 12).toImage();
    }

    std::unique_ptr<TempConfig> config;
    std::unique_ptr<LoopbackServer> server;
    std::unique_ptr<quorvel> window;
};

void TestFavouritesList::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral("No matching signal")));
    config = std::make_unique<TempConfig>();
    quorvel::setWorkingListFolder(config->path());
    server = std::make_unique<LoopbackServer>();
    Dialogs::reset();
}

void TestFavouritesList::cleanup()
{
    LightClock::set({});
    HttpInfo::setAuthorizationNotice({});
    ListLoader::holdUntilWaitedFor(false);
    quorvel::setTrayIconFallback(1000);
    window.reset();
    server.reset();
    config.reset();
    Dialogs::reset();
}

void TestFavouritesList::buildWindow()
{
    ServiceHosts hosts = ServiceHosts::fromBuild();
    hosts.info = ServiceHost::parse(server->authority());
    hosts.social = ServiceHost::parse(server->authority());
    window = std::make_unique<quorvel>(hosts);
}

void TestFavouritesList::makeWindow()
{
    buildWindow();
    window->takeWorkingList();
}

void TestFavouritesList::add(const QString &id)
{
    window->findChild<QLineEdit *>("leID")->setText(id);
    QTest::mouseClick(button("bFavPlus"), Qt::LeftButton);
}

void TestFavouritesList::select(int row)
{
    tree()->setCurrentItem(tree()->topLevelItem(row));
}

QStringList TestFavouritesList::rows(int column) const
{
    QStringList texts;
    for (int i = 0; i < tree()->topLevelItemCount(); ++i)
        texts << tree()->topLevelItem(i)->text(column);
    return texts;
}

void TestFavouritesList::addTakesCachedNameAndPicture_data()
{
    QTest::addColumn<bool>("useInfo");
    QTest::addColumn<QString>("firstName");
    QTest::addColumn<QString>("secondName");
    QTest::newRow("lookups on") << true << ""
                                << "Ann";
    QTest::newRow("lookups off") << false << ""
                                 << "";
}

void TestFavouritesList::addTakesCachedNameAndPicture()
{
    QFETCH(bool, useInfo);
    QFETCH(QString, firstName);
    QFETCH(QString, secondName);
    config->writeSettings({ { "useinfo", useInfo } });
    makeWindow();

    add("5");
    QCOMPARE(rows(0), QStringList { "1" });
    QCOMPARE(rows(1), QStringList { "5" });
    QCOMPARE(rows(2), QStringList { firstName });
    QVERIFY(window->isFavouritesChanged());

    // Once the client knows the user, adding again copies the name into the entry.
    window->userInfoWidget().client()->addUser("5", "Ann", picture(Qt::red));
    select(0);
    add("5");
    QCOMPARE(rows(1), QStringList { "5" });
    QCOMPARE(rows(2), QStringList { secondName });
    QVERIFY(tree()->selectedItems().isEmpty());
}

void TestFavouritesList::rowsAndButtonsAfterEdits()
{
    makeWindow();
    QVERIFY(!button("bFavNew")->isEnabled() && !button("bFavSave")->isEnabled());
    for (const char *id : { "10", "20", "30" })
        add(id);
    QCOMPARE(rows(0), (QStringList { "1", "2", "3" }));
    QVERIFY(button("bFavNew")->isEnabled() && button("bFavSave")->isEnabled());

    select(2);
    for (const char *name :
        { "bDeleteFav", "bFavUp", "bFavDown", "bFavMinus", "bFavRefresh", "bFavStatus" })
        QVERIFY2(button(name)->isEnabled(), name);

    QTest::mouseClick(button("bFavUp"), Qt::LeftButton);
    QCOMPARE(rows(1), (QStringList { "10", "30", "20" }));
    QCOMPARE(tree()->indexOfTopLevelItem(tree()->selectedItems().value(0)), 1);

    QTest::mouseClick(button("bDeleteFav"), Qt::LeftButton);
    QCOMPARE(rows(1), (QStringList { "10", "20" }));
    QCOMPARE(rows(0), (QStringList { "1", "2" }));
    QVERIFY(tree()->selectedItems().isEmpty());
    QVERIFY(!button("bDeleteFav")->isEnabled() && !button("bFavMinus")->isEnabled());
    // These keep their state and do nothing without a selection.
    QVERIFY(button("bFavUp")->isEnabled() && button("bFavStatus")->isEnabled());
    QTest::mouseClick(button("bFavDown"), Qt::LeftButton);
    QCOMPARE(rows(1), (QStringList { "10", "20" }));

    select(0);
    QTest::mouseClick(button("bFavMinus"), Qt::LeftButton);
    select(0);
    QTest::mouseClick(button("bFavMinus"), Qt::LeftButton);
    QVERIFY(rows(1).isEmpty());
    QVERIFY(!button("bFavNew")->isEnabled() && !button("bFavSave")->isEnabled());
}

void TestFavouritesList::movesAtTheEnds_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("buttonName");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<bool>("changed");
    QTest::newRow("up on the first row") << 0 << "bFavUp" << QStringList { "1", "2" } << false;
    QTest::newRow("down on the last row") << 1 << "bFavDown" << QStringList { "1", "2" } << false;
    QTest::newRow("down on the first row") << 0 << "bFavDown" << QStringList { "2", "1" } << true;
}

void TestFavouritesList::movesAtTheEnds()
{
    QFETCH(int, row);
    QFETCH(QString, buttonName);
    QFETCH(QStringList, order);
    QFETCH(bool, changed);

    QFile file(config->path() + "/quorvel.qvl");
    makeWindow();
    add("1");
    add("2");
    window->saveFav(config->path() + "/saved.qvl");
    // Only a chosen-file save clears the flag; do that through the button.
    Dialogs::setNextFileName(config->path() + "/saved.qvl");
    QTest::mouseClick(button("bFavSave"), Qt::LeftButton);
    QVERIFY(!window->isFavouritesChanged());

    select(row);
    QTest::mouseClick(button(buttonName.toLatin1()), Qt::LeftButton);
    QCOMPARE(rows(1), order);
    QCOMPARE(window->isFavouritesChanged(), changed);
}

void TestFavouritesList::deleteKeepsDuplicateEntry()
{
    {
        makeWindow();
        window->userInfoWidget().client()->addUser("3", "Dup", picture(Qt::blue));
        add("3");
        window->saveFav(config->path() + "/one.qvl");
    }
    // A file may hold the same user twice.
    QFile one(config->path() + "/one.qvl");
    QVERIFY(one.open(QIODevice::ReadOnly));
    const QByteArray bytes = one.readAll();
    const QByteArray record = bytes.mid(18);
    QFile twice(config->path() + "/twice.qvl");
    QVERIFY(twice.open(QIODevice::WriteOnly));
    twice.write(bytes + record);
    twice.close();

    window.reset();
    makeWindow();
    window->loadFav(config->path() + "/twice.qvl");
    QCOMPARE(rows(2), (QStringList { "Dup", "Dup" }));
    select(0);
    QTest::mouseClick(button("bFavMinus"), Qt::LeftButton);
    QCOMPARE(rows(2), QStringList { "Dup" });
}

void TestFavouritesList::doubleClickText_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("linkId");
    QTest::newRow("named") << "Ann"
                           << "77 (Ann)"
                           << "77";
    QTest::newRow("no name") << ""
                             << "77"
                             << "77";
    QTest::newRow("name with id digits") << "Sid5"
                                         << "77 (Sid5)"
                                         << "5";
}

void TestFavouritesList::doubleClickText()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, linkId);
    makeWindow();
    window->userInfoWidget().client()->addUser("77", name, picture(Qt::red));
    add("77");
    add("1");
    window->on_twFav_itemDoubleClicked(tree()->topLevelItem(0), 2);
    QCOMPARE(window->findChild<QLineEdit *>("leID")->text(), text);
    QCOMPARE(QGuiApplication::clipboard()->text(), text);
    QCOMPARE(window->userInfoWidget().shownUser(), linkId);

    // The current user's row changes nothing.
    window->findChild<QLineEdit *>("leID")->setText("1");
    QGuiApplication::clipboard()->clear();
    window->on_twFav_itemDoubleClicked(tree()->topLevelItem(1), 1);
    QCOMPARE(window->findChild<QLineEdit *>("leID")->text(), QStringLiteral("1"));
    window->on_twFav_itemDoubleClicked(nullptr, 0);
}

void TestFavouritesList::clearPrompt_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("cleared");
    QTest::addColumn<bool>("saved");
    QTest::newRow("yes") << int(QMessageBox::Yes) << "chosen.qvl" << true << true;
    QTest::newRow("yes, dialog cancelled") << int(QMessageBox::Yes) << "" << false << false;
    QTest::newRow("no") << int(QMessageBox::No) << "" << true << false;
    QTest::newRow("cancel") << int(QMessageBox::Cancel) << "" << false << false;
    QTest::newRow("box closed") << int(QMessageBox::Escape) << "" << false << false;
}

void TestFavouritesList::clearPrompt()
{
    QFETCH(int, answer);
    QFETCH(QString, fileName);
    QFETCH(bool, cleared);
    QFETCH(bool, saved);
    makeWindow();
    add("4");
    Dialogs::setNextAnswer(QMessageBox::StandardButton(answer));
    Dialogs::setNextFileName(fileName.isEmpty() ? QString() : config->path() + "/" + fileName);
    QTest::mouseClick(button("bFavNew"), Qt::LeftButton);
    QCOMPARE(Dialogs::lastTitle(), QStringLiteral("Save current favorite list?"));
    QCOMPARE(rows(1).isEmpty(), cleared);
    QCOMPARE(QFile::exists(config->path() + "/chosen.qvl"), saved);
    if (cleared)
        QVERIFY(!window->isFavouritesChanged());
}

void TestFavouritesList::loadPrompt_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<bool>("savedFirst");
    QTest::newRow("yes saves and loads nothing")
        << int(QMessageBox::Yes) << QStringList { "4" } << true;
    QTest::newRow("no loads") << int(QMessageBox::No) << QStringList { "8", "9" } << false;
    QTest::newRow("cancel") << int(QMessageBox::Cancel) << QStringList { "4" } << false;
}

void TestFavouritesList::loadPrompt()
{
    QFETCH(int, answer);
    QFETCH(QStringList, list);
    QFETCH(bool, savedFirst);
    makeWindow();
    add("8");
    add("9");
    QVERIFY(window->saveFav(config->path() + "/other.qvl"));
    select(0);
    QTest::mouseClick(button("bFavMinus"), Qt::LeftButton);
    select(0);
    QTest::mouseClick(button("bFavMinus"), Qt::LeftButton);
    add("4");

    Dialogs::setNextAnswer(QMessageBox::StandardButton(answer));
    Dialogs::setNextFileName(config->path() + (savedFirst ? "/mine.qvl" : "/other.qvl"));
    QTest::mouseClick(button("bFavLoad"), Qt::LeftButton);
    QCOMPARE(rows(1), list);
    QCOMPARE(QFile::exists(config->path() + "/mine.qvl"), savedFirst);
    // Loading leaves the flag: after "No" the next clear asks again.
    QCOMPARE(window->isFavouritesChanged(), !savedFirst);
}

void TestFavouritesList::failedSaveWarnsAndKeepsChanged()
{
    makeWindow();
    add("4");
    const QString target = config->path() + "/no/such/folder/list.qvl";
    Dialogs::setNextFileName(target);
    Dialogs::setNextAnswer(QMessageBox::Ok);
    QTest::mouseClick(button("bFavSave"), Qt::LeftButton);
    QVERIFY(window->isFavouritesChanged());
    QCOMPARE(Dialogs::lastTitle(), QStringLiteral("Favorite list not saved"));
    QVERIFY(Dialogs::lastText().contains(QDir::toNativeSeparators(target)));
    QVERIFY(Dialogs::lastText().contains(qt_error_string(ENOENT)));
}

void TestFavouritesList::workingListSurvivesRestart()
{
    const QPixmap avatar = picture(Qt::darkMagenta);
    makeWindow();
    window->userInfoWidget().client()->addUser("123", QString::fromUtf8("Анна"), avatar);
    add("123");
    add("456");
    window.reset();

    makeWindow();
    QCOMPARE(rows(1), (QStringList { "123", "456" }));
    QCOMPARE(rows(2), (QStringList { QString::fromUtf8("Анна"), "" }));
    QVERIFY(!window->isFavouritesChanged());
    // The client knows the loaded users, so showing them needs no request.
    const HttpInfo *client = window->userInfoWidget().client();
    QCOMPARE(client->names.value("123"), QString::fromUtf8("Анна"));
    QCOMPARE(client->avatars.value("123").pixmap().toImage(), avatar.toImage());
    QVERIFY(client->names.contains("456"));
}

void TestFavouritesList::workingListOfHugeJpegsStaysSmall()
{
    // Twenty users whose pictures are JPEGs of a few hundred bytes declaring 5700 x 5700
    // pixels (130 MB each, decoded), and one with an ordinary JPEG.
    const QByteArray huge = HostilePictures::jpegDeclaring({ 5700, 5700 });
    const QByteArray jpeg = HostilePictures::encoded({ 60, 80 }, "JPEG");
    QByteArray list;
    QDataStream out(&list, QIODevice::WriteOnly);
    out << QStringLiteral("Nadrix1");
    for (int i = 0; i <= 20; ++i) {
        const QByteArray &bytes = i < 20 ? huge : jpeg;
        out << QString::number(700 + i) << QStringLiteral("User %1").arg(i) << qint32(1);
        out.writeRawData(bytes.constData(), int(bytes.size()));
    }
    writeFile(config->path() + "/quorvel.qvl", list);

    const qint64 before = residentBytes();
    makeWindow();
    QCOMPARE(rows(1).size(), 21);
    UserInfoWidget &info = window->userInfoWidget();
    info.show();
    const auto shown = [&info] { return info.findChild<QLabel *>("lPix")->pixmap().size(); };
    info.setUser("720", true);
    QCOMPARE(shown(), QSize(60, 80));
    // No picture: the no-photo one.
    info.setUser("700", true);
    QCOMPARE(shown(), QSize(100, 134));
    QVERIFY(info.client()->avatars.value("700").isNull());
    window.reset();
    if (before > 0)
        QVERIFY2(residentBytes() - before < 64 * 1024 * 1024,
            qPrintable(QString::number(residentBytes() - before)));

    // The exit save keeps the ordinary JPEG, as a PNG, and leaves the others out.
    const QByteArray saved = readFile(config->path() + "/quorvel.qvl");
    QVERIFY(!saved.contains(jpeg));
    QVERIFY(!saved.contains(huge));
    QVERIFY(saved.contains("\x89PNG"));
}

void TestFavouritesList::foreignWorkingListGivesEmptyList()
{
    QFile file(config->path() + "/quorvel.qvl");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a list at all");
    file.close();
    Dialogs::setNextAnswer(QMessageBox::Ok);
    makeWindow();
    QVERIFY(rows(1).isEmpty());
}

void TestFavouritesList::loadLeavesListForWhatIsNoList_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("why");
    QByteArray list = writtenList({ "7", "8" });
    QTest::newRow("text file") << QByteArray("Nadrix1\n7\n8\n") << "not a favorite users list";
    list[5] = char(list[5] ^ 0x01);
    QTest::newRow("flipped header bit") << list << "not a favorite users list";
    QTest::newRow("damaged first record")
        << writtenList({}) + QByteArray::fromHex("00000003414243") << "damaged before its first";
    QTest::newRow("no such file") << QByteArray() << qt_error_string(ENOENT);
}

void TestFavouritesList::loadLeavesListForWhatIsNoList()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, why);
    const QString file = config->path() + "/chosen.qvl";
    if (!bytes.isEmpty())
        writeFile(file, bytes);
    makeWindow();
    add("4");
    add("5");
    window->onStatusUpdate("4", false, true);

    Dialogs::setNextAnswer(QMessageBox::No);
    Dialogs::setNextFileName(file);
    Dialogs::setNextAnswer(QMessageBox::Ok);
    QTest::mouseClick(button("bFavLoad"), Qt::LeftButton);
    QCOMPARE(rows(1), (QStringList { "4", "5" }));
    QVERIFY(window->isFavouritesChanged());
    QCOMPARE(window->favouriteStatus("4"), 1);
    QCOMPARE(light(0), lightImage("lightgreen"));
    QCOMPARE(Dialogs::lastTitle(), QStringLiteral("Favorite list not loaded"));
    QVERIFY(Dialogs::lastText().contains(QDir::toNativeSeparators(file)));
    QVERIFY2(Dialogs::lastText().contains(why), qPrintable(Dialogs::lastText()));
}

void TestFavouritesList::loadOfDamagedListWarns()
{
    const QString file = config->path() + "/chosen.qvl";
    writeFile(file, writtenList({ "7", "8" }) + QByteArray(8, '\0'));
    makeWindow();
    Dialogs::setNextFileName(file);
    Dialogs::setNextAnswer(QMessageBox::Ok);
    QTest::mouseClick(button("bFavLoad"), Qt::LeftButton);
    QCOMPARE(rows(1), (QStringList { "7", "8" }));
    QCOMPARE(Dialogs::lastTitle(), QStringLiteral("Favorite list damaged"));
    QVERIFY(Dialogs::lastText().contains(QDir::toNativeSeparators(file)));
}

void TestFavouritesList::damagedWorkingListCopiedAside_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("list");
    QTest::newRow("zeros after two users")
        << writtenList({ "7", "8" }) + QByteArray(40, '\0') << QStringList { "7", "8" };
    QByteArray flipped = writtenList({ "7", "8" });
    flipped[5] = char(flipped[5] ^ 0x01);
    QTest::newRow("flipped header bit") << flipped << QStringList();
}

void TestFavouritesList::damagedWorkingListCopiedAside()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, list);
    const QString working = config->path() + "/quorvel.qvl";
    writeFile(working, bytes);
    // A copy from an earlier time stays as it is.
    writeFile(working + ".damaged", "older");
    const QString copy = working + ".damaged.2";

    Dialogs::setNextAnswer(QMessageBox::Ok);
    // Put in from the event loop, as at a real start.
    quorvel::setTrayIconFallback(0);
    buildWindow();
    QTRY_VERIFY(window->isWorkingListIn());
    QCOMPARE(rows(1), list);
    QTRY_COMPARE(Dialogs::lastTitle(), QStringLiteral("Favorite list damaged"));
    QVERIFY(Dialogs::lastText().contains(QDir::toNativeSeparators(copy)));
    QCOMPARE(readFile(copy), bytes);
    QCOMPARE(readFile(working + ".damaged"), QByteArray("older"));
    add("9");
    window.reset();

    // The exit save wrote a whole list: the next start has nothing to say.
    QCOMPARE(readFile(copy), bytes);
    Dialogs::reset();
    makeWindow();
    QCOMPARE(rows(1), list + QStringList { "9" });
    QCoreApplication::processEvents();
    QVERIFY(Dialogs::lastTitle().isEmpty());
}

void TestFavouritesList::failedExitSaveToldAtNextStart()
{
    const QString folder = config->path() + "/lists";
    QVERIFY(QDir().mkpath(folder));
    quorvel::setWorkingListFolder(folder);
    makeWindow();
    add("4");
    // The folder goes away under the running program.
    QVERIFY(QDir(folder).removeRecursively());
    window.reset();

    QVERIFY(QDir().mkpath(folder));
    Dialogs::setNextAnswer(QMessageBox::Ok);
    makeWindow();
    QTRY_COMPARE(Dialogs::lastTitle(), QStringLiteral("Favorite list not saved"));
    const QString text = Dialogs::lastText();
    QVERIFY(text.contains(QDir::toNativeSeparators(folder + "/quorvel.qvl")));
    QVERIFY(text.contains(qt_error_string(ENOENT)));
    // Told once: the exit save went through this time.
    window.reset();
    QSettings store(config->settingsFile(), QSettings::IniFormat);
    QVERIFY(!store.contains("listsaveerror"));
    QVERIFY(!store.contains("listsavefailed"));
}

void TestFavouritesList::workingListChangedWhileRunning_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("left alone") << "";
    QTest::newRow("cut short") << "cut";
    QTest::newRow("replaced") << "replaced";
}

void TestFavouritesList::workingListChangedWhileRunning()
{
    QFETCH(QString, change);
    const QString working = config->path() + "/quorvel.qvl";
    const QStringList ids = { "11", "12", "13", "14" };
    QHash<QString, QString> names;
    QHash<QString, Avatar> avatars;
    for (int i = 0; i < ids.size(); ++i) {
        names.insert(ids[i], QStringLiteral("User %1").arg(i));
        avatars.insert(ids[i], picture(QColor::fromHsv(i * 80, 200, 200)));
    }
    QVERIFY(saveFavouritesFile(working, ids, names, avatars));
    const QByteArray bytes = readFile(working);

    makeWindow();
    const HttpInfo *client = window->userInfoWidget().client();
    // Shown before the change.
    QCOMPARE(client->avatars.value("11").pixmap().toImage(), avatars["11"].pixmap().toImage());
    if (change == "cut") {
        QVERIFY(QFile(working).resize(bytes.size() / 2));
    } else if (change == "replaced") {
        QVERIFY(QFile::remove(working));
        writeFile(working, writtenList({ "99" }));
    }
    Dialogs::setNextAnswer(QMessageBox::Ok);
    for (const QString &id : ids)
        client->avatars.value(id).pixmap();
    if (!change.isEmpty()) {
        QTRY_COMPARE(Dialogs::lastTitle(), QStringLiteral("Favorite pictures missing"));
        QVERIFY(Dialogs::lastText().contains(QDir::toNativeSeparators(working)));
    }
    window.reset();

    // Whole, every user and name, and what was shown; untouched, the very same bytes.
    QFile file(working);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QList<FavouriteRecord> records;
    QCOMPARE(readFavourites(&file, &records), ListRead::Whole);
    QCOMPARE(records.size(), ids.size());
    for (int i = 0; i < ids.size(); ++i)
        QCOMPARE(records[i].name, names[ids[i]]);
    QCOMPARE(records[0].avatar.pixmap().toImage(), avatars["11"].pixmap().toImage());
    if (change.isEmpty())
        QCOMPARE(readFile(working), bytes);
}

void TestFavouritesList::workingListComesOnceWindowIsUp_data()
{
    QTest::addColumn<bool>("shown");
    QTest::newRow("window shown") << true;
    QTest::newRow("window never drawn") << false;
}

void TestFavouritesList::workingListComesOnceWindowIsUp()
{
    QFETCH(bool, shown);
    const QStringList ids = { "7", "8", "9" };
    const QHash<QString, QString> names = { { "7", "Ann" }, { "8", "Bob" }, { "9", "" } };
    QVERIFY(saveFavouritesFile(config->path() + "/quorvel.qvl", ids, names, {}));
    // Drawn, the window does not wait for this; never drawn, it gives up soon.
    quorvel::setTrayIconFallback(shown ? 60 * 60 * 1000 : 50);
    buildWindow();
    QVERIFY(rows(1).isEmpty());
    QVERIFY(!window->isWorkingListIn());
    // An answer that comes before the list lights its row once the list is in.
    window->onStatusUpdate("8", false, true);
    if (shown)
        window->show();

    QTRY_VERIFY(window->isWorkingListIn());
    QCOMPARE(rows(0), (QStringList { "1", "2", "3" }));
    QCOMPARE(rows(1), ids);
    QCOMPARE(rows(2), (QStringList { "Ann", "Bob", "" }));
    QCOMPARE(light(0), lightImage("lightblue"));
    QCOMPARE(light(1), lightImage("lightgreen"));
    QVERIFY(!window->isFavouritesChanged());
    QCOMPARE(window->userInfoWidget().client()->names.value("7"), QStringLiteral("Ann"));
}

void TestFavouritesList::actionBeforeWorkingListIsIn_data()
{
    // What the working list holds after the action and the exit.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("saved");
    const QStringList list = { "7", "8" };
    QTest::newRow("exit") << "exit" << list;
    QTest::newRow("add") << "add" << QStringList { "7", "8", "9" };
    QTest::newRow("load another list") << "load" << QStringList { "5" };
    QTest::newRow("save as") << "save as" << list;
    QTest::newRow("open the info window") << "info" << list;
    QTest::newRow("periodic check") << "check" << list;
}

void TestFavouritesList::actionBeforeWorkingListIsIn()
{
    QFETCH(QString, action);
    QFETCH(QStringList, saved);
    const QString working = config->path() + "/quorvel.qvl";
    writeFile(working, writtenList({ "7", "8" }));
    const QString other = config->path() + "/other.qvl";
    if (action == "check") {
        config->writeSettings({ { "checkonlinestatus", true }, { "ownlogin", true },
            { "ul", storedLogin("me@mail.example") } });
        server->route("/login.php", ScriptedReply::http(302, "", { { "Location", "/id1" } }));
        server->route("/search.php", ScriptedReply::http(200, "<html></html>"));
    }
    ListLoader::holdUntilWaitedFor(true);
    buildWindow();
    QVERIFY(!window->isWorkingListIn());

    if (action == "exit") {
        window->quitProgram();
    } else if (action == "add") {
        add("9");
    } else if (action == "load") {
        writeFile(other, writtenList({ "5" }));
        Dialogs::setNextFileName(other);
        QTest::mouseClick(button("bFavLoad"), Qt::LeftButton);
    } else if (action == "save as") {
        // The button waits for a list; a shortcut or menu would not.
        Dialogs::setNextFileName(other);
        window->on_bFavSave_clicked();
        QCOMPARE(readFile(other), writtenList(saved));
    } else if (action == "info") {
        QTest::mouseClick(button("bOpenInfo"), Qt::LeftButton);
        QVERIFY(window->userInfoWidget().client()->names.contains("7"));
    } else if (action == "check") {
        window->onOnlineTimer();
        QTRY_COMPARE(server->count("/search.php"), 1);
        QVERIFY(server->requests().last().target.endsWith("=7"));
    }
    if (action != "exit") {
        QVERIFY(window->isWorkingListIn());
        QCOMPARE(rows(1), saved);
    }
    window.reset();
    QCOMPARE(readFile(working), writtenList(saved));
}

void TestFavouritesList::saveAddsExtension()
{
    makeWindow();
    add("4");
    Dialogs::setNextFileName(config->path() + "/mylist");
    QTest::mouseClick(button("bFavSave"), Qt::LeftButton);
    QCOMPARE(readFile(config->path() + "/mylist.qvl"), writtenList({ "4" }));
    QVERIFY(!QFile::exists(config->path() + "/mylist"));
    QVERIFY(!window->isFavouritesChanged());

    // The dialog asked about "mylist", not "mylist.qvl": replacing that is asked here.
    add("5");
    Dialogs::setNextFileName(config->path() + "/mylist");
    Dialogs::setNextAnswer(QMessageBox::No);
    QTest::mouseClick(button("bFavSave"), Qt::LeftButton);
    QVERIFY(Dialogs::lastText().contains("mylist.qvl"));
    QCOMPARE(readFile(config->path() + "/mylist.qvl"), writtenList({ "4" }));
    QVERIFY(window->isFavouritesChanged());
    Dialogs::setNextFileName(config->path() + "/mylist");
    Dialogs::setNextAnswer(QMessageBox::Yes);
    QTest::mouseClick(button("bFavSave"), Qt::LeftButton);
    QCOMPARE(readFile(config->path() + "/mylist.qvl"), writtenList({ "4", "5" }));
    // A name with an extension of its own is taken as given.
    Dialogs::setNextFileName(config->path() + "/list.bak");
    QTest::mouseClick(button("bFavSave"), Qt::LeftButton);
    QVERIFY(QFile::exists(config->path() + "/list.bak"));
}

void TestFavouritesList::checkInterval_data()
{
    QTest::addColumn<uint>("period");
    QTest::addColumn<int>("users");
    QTest::addColumn<int>("ms");
    QTest::newRow("1 minute, 20 users") << 1u << 20 << 5000;
    QTest::newRow("2 minutes, 3 users") << 2u << 3 << 40000;
    QTest::newRow("empty list") << 3u << 0 << 180000;
    QTest::newRow("period 0 from an edited store") << 0u << 1 << 60000;
}

void TestFavouritesList::checkInterval()
{
    QFETCH(uint, period);
    QFETCH(int, users);
    QFETCH(int, ms);
    QCOMPARE(onlineCheckInterval(period, users), ms);
}

void TestFavouritesList::periodicCheckAsksInListOrder()
{
    config->writeSettings(
        { { "checkonlinestatus", true }, { "useinfo", false }, { "onlinestatusperiod", 2 } });
    makeWindow();
    // Lookups off and no login: every tick only wipes the lights, whatever the check says.
    window->onOnlineTimer();
    QCOMPARE(server->requests().size(), 0);

    window.reset();
    config->writeSettings({ { "checkonlinestatus", true }, { "ownlogin", true },
        { "onlinestatusperiod", 2 }, { "ul", storedLogin("me@mail.example") } });
    makeWindow();
    for (const char *id : { "31", "32", "33" })
        add(id);
    server->route("/login.php", ScriptedReply::http(302, "", { { "Location", "/id1" } }));
    server->route("/search.php", ScriptedReply::http(200, "<html></html>"));
    QStringList asked;
    for (int tick = 0; tick < 4; ++tick) {
        window->onOnlineTimer();
        QCOMPARE(window->onlineTimerInterval(), 40000);
        QTRY_VERIFY(server->count("/search.php") == tick + 1);
        asked << QString::fromLatin1(server->requests().last().target).section('=', 1);
    }
    QCOMPARE(asked, (QStringList { "31", "32", "33", "31" }));
}

// A wrong password must not become a login at every tick (that locks accounts) nor a box each.
void TestFavouritesList::periodicCheckWithWrongPassword()
{
    config->writeSettings(
        { { "checkonlinestatus", true }, { "ownlogin", true }, { "onlinestatusperiod", 1 },
            { "useinfo", false }, { "ul", storedLogin("me@mail.example") } });
    makeWindow();
    int notices = 0;
    HttpInfo::setAuthorizationNotice([&](const QString &, const QString &) { ++notices; });
    for (const char *id : { "31", "32", "33" })
        add(id);
    server->route("/login.php", ScriptedReply::http(200, "login form"));
    window->onOnlineTimer();
    QTRY_COMPARE(notices, 1);
    const HttpEngine *engine = window->userInfoWidget().client()->findChild<HttpEngine *>();
    for (int tick = 0; tick < 6; ++tick) {
        window->onOnlineTimer();
        QTRY_VERIFY(!engine->hasPendingRequests());
        QCOMPARE(light(tick % 3), lightImage("lightblue"));
    }
    QCOMPARE(server->count("/login.php"), 1);
    QCOMPARE(notices, 1);
    QVERIFY(window->trayToolTip().contains("refused the login"));
    HttpInfo::setAuthorizationNotice({});
}

void TestFavouritesList::periodicCheckOffTurnsLightsBlue()
{
    makeWindow();
    add("50");
    window->onStatusUpdate("50", false, true);
    QCOMPARE(light(0), lightImage("lightgreen"));
    window->onOnlineTimer();
    QCOMPARE(light(0), lightImage("lightblue"));
    QCOMPARE(window->onlineTimerInterval(), 60000);
}

void TestFavouritesList::lightsForUnlistedUser()
{
    makeWindow();
    window->onStatusUpdate("60", false, false);
    add("60");
    QCOMPARE(light(0), lightImage("lightgray"));
    window->onStatusUpdate("60", true, false);
    QCOMPARE(light(0), lightImage("lightblue"));
}

void TestFavouritesList::replyRedrawsOnlyItsRow()
{
    makeWindow();
    for (const char *id : { "81", "82", "83" })
        add(id);
    QSignalSpy redrawn(tree()->model(), &QAbstractItemModel::dataChanged);
    window->onStatusUpdate("82", false, true);
    QCOMPARE(redrawn.size(), 1);
    QCOMPARE(redrawn.at(0).at(0).toModelIndex().row(), 1);
    QCOMPARE(redrawn.at(0).at(1).toModelIndex().row(), 1);
    QCOMPARE(light(0), lightImage("lightblue"));
    QCOMPARE(light(1), lightImage("lightgreen"));
    QCOMPARE(rows(1), QStringList({ "81", "82", "83" }));
    // The same answer again changes nothing on screen.
    window->onStatusUpdate("82", false, true);
    QCOMPARE(redrawn.size(), 1);
}

void TestFavouritesList::statusButtonTurnsLightBlueThenAnswer()
{
    config->writeSettings({ { "ownlogin", false } });
    makeWindow();
    add("70");
    window->onStatusUpdate("70", false, false);
    server->route("/vkinfo.php?id=70", ScriptedReply::http(200, "VK: Success\nZed\nonline\n"));
    select(0);
    QTest::mouseClick(button("bFavStatus"), Qt::LeftButton);
    QCOMPARE(light(0), lightImage("lightblue"));
    QTRY_COMPARE(window->favouriteStatus("70"), 1);
    QCOMPARE(light(0), lightImage("lightgreen"));
}

void TestFavouritesList::multiStatusParts_data()
{
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<int>("maxLine");
    QTest::addColumn<int>("maxIds");
    QTest::addColumn<QList<QStringList>>("parts");

    // "GET /vkmulti.php?idlist= HTTP/1.1" alone is 33 characters.
    QTest::newRow("one part") << QStringList { "1", "22", "333" } << 8192 << 1000
                              << QList<QStringList> { { "1", "22", "333" } };
    QTest::newRow("line full to the character") << QStringList { "1", "22", "333" } << 37 << 1000
                                                << QList<QStringList> { { "1", "22" }, { "333" } };
    QTest::newRow("ID limit") << QStringList { "1", "2", "3" } << 8192 << 2
                              << QList<QStringList> { { "1", "2" }, { "3" } };
    QTest::newRow("not IDs and repeats left out") << QStringList { "5", "x7", "", "5", "0012", " 6",
        "7,8" } << 8192 << 1000 << QList<QStringList> { { "5", "0012" } };
    QTest::newRow("ID longer than a line")
        << QStringList { "1", "1234", "4" } << 36 << 1000 << QList<QStringList> { { "1", "4" } };
    QTest::newRow("empty list") << QStringList {} << 8192 << 1000 << QList<QStringList> {};
}

void TestFavouritesList::multiStatusParts()
{
    QFETCH(QStringList, ids);
    QFETCH(int, maxLine);
    QFETCH(int, maxIds);
    QFETCH(QList<QStringList>, parts);
    const QList<QStringList> split = MultiStatus::splitIntoParts(ids, maxLine, maxIds);
    QCOMPARE(split, parts);
    for (const QStringList &part : split)
        QVERIFY(MultiStatus::requestLineLength(part) <= maxLine);
}

void TestFavouritesList::checkFollowsSettings_data()
{
    QTest::addColumn<QVariantMap>("settings");
    QTest::addColumn<QByteArray>("firstRequest");

    const QVariant email = storedLogin("me@mail.example");
    QTest::newRow("own login off") << QVariantMap { { "checkonlinestatus", true },
        { "ownlogin", false } } << QByteArray("/vkmulti.php?idlist=31,32");
    QTest::newRow("own login without an e-mail") << QVariantMap { { "checkonlinestatus", true },
        { "ownlogin", true } } << QByteArray("/vkmulti.php?idlist=31,32");
    QTest::newRow("own login") << QVariantMap { { "checkonlinestatus", true }, { "ownlogin", true },
        { "ul", email } } << QByteArray("/login.php");
    QTest::newRow("check off") << QVariantMap { { "ownlogin", false } } << QByteArray();
    QTest::newRow("lookups off") << QVariantMap { { "checkonlinestatus", true },
        { "useinfo", false } } << QByteArray();
}

// The whole list goes at once as soon as it is in; one user per tick goes at the tick.
void TestFavouritesList::checkFollowsSettings()
{
    QFETCH(QVariantMap, settings);
    QFETCH(QByteArray, firstRequest);
    writeWorkingList({ "31", "32" });
    config->writeSettings(settings);
    server->route("/vkmulti.php", ScriptedReply::http(200, "VK: Success\n31=online\n"));
    makeWindow();
    const HttpInfo *client = window->userInfoWidget().client();
    if (!firstRequest.startsWith("/vkmulti")) {
        window->onOnlineTimer();
        QCOMPARE(window->isBatchRunning(), false);
        QCOMPARE(client->isMultiStatusPending(), false);
    }
    if (firstRequest.isEmpty()) {
        QVERIFY(!client->findChild<HttpEngine *>()->hasPendingRequests());
        return;
    }
    QTRY_VERIFY(!server->requests().isEmpty());
    QVERIFY2(server->requests().first().target.startsWith(firstRequest),
        server->requests().first().target.constData());
    if (firstRequest.startsWith("/vkmulti")) {
        waitForBatch();
        QCOMPARE(window->favouriteStatus("31"), 1);
        QCOMPARE(window->onlineTimerInterval(), 60000);
    }
}

// A fresh store has own login on and no e-mail: lookups go to the info server, no box.
void TestFavouritesList::noLoginWithoutEmail()
{
    int notices = 0;
    HttpInfo::setAuthorizationNotice([&](const QString &, const QString &) { ++notices; });
    server->route("/vkinfo.php?id=77", ScriptedReply::http(200, "VK: Success\nZed\nonline\n"));
    makeWindow();
    QVERIFY(window->preferences().ownLogin);
    window->findChild<QLineEdit *>("leID")->setText("77");
    QTRY_COMPARE(window->userInfoWidget().client()->names.value("77"), QStringLiteral("Zed"));
    QCOMPARE(server->count("/login.php"), 0);
    QCOMPARE(notices, 0);
    window.reset();
    QCOMPARE(openSettingsStore()->value("ownlogin").toBool(), true);
}

void TestFavouritesList::multiStatusReplySetsLights_data()
{
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<ScriptedReply>("reply");
    QTest::addColumn<QStringList>("states");

    const auto ok = [](const QByteArray &body) { return ScriptedReply::http(200, body); };
    QTest::newRow("online and offline")
        << QStringList { "1", "2" } << ok("VK: Success\n1=online\n2=offline\n")
        << QStringList { "1=1", "2=2" };
    QTest::newRow("unknown, any case, not mentioned")
        << QStringList { "1", "2", "3" } << ok("VK: Success\n1=unknown\n2=ONLINE")
        << QStringList { "1=0", "2=1", "3=0" };
    QTest::newRow("without the marker")
        << QStringList { "1", "2" } << ok("Error\n1=online\n2=online")
        << QStringList { "1=0", "2=0" };
    QTest::newRow("duplicated ID")
        << QStringList { "1" } << ok("VK: Success\n1=offline\n1=online") << QStringList { "1=2" };
    QTest::newRow("unlisted ID") << QStringList { "1" } << ok("VK: Success\n1=offline\n99=online")
                                 << QStringList { "1=2", "99=1" };
    QTest::newRow("failed request")
        << QStringList { "1", "2" } << ScriptedReply::raw({}, ScriptedReply::End::Reset)
        << QStringList { "1=0", "2=0" };
}

void TestFavouritesList::multiStatusReplySetsLights()
{
    QFETCH(QStringList, ids);
    QFETCH(ScriptedReply, reply);
    QFETCH(QStringList, states);
    writeWorkingList(ids);
    config->writeSettings({ { "checkonlinestatus", true }, { "ownlogin", false } });
    server->route("/vkmulti.php", reply);
    makeWindow();
    // Green before the batch comes back: what the reply does not confirm turns blue.
    for (const QString &id : ids)
        window->onStatusUpdate(id, false, true);
    QTRY_COMPARE(server->count("/vkmulti.php"), 1);
    waitForBatch();
    for (const QString &state : states)
        QCOMPARE(window->favouriteStatus(state.section('=', 0, 0)), state.section('=', 1).toInt());
    const char *lights[] = { "lightblue", "lightgreen", "lightgray" };
    for (int row = 0; row < ids.size(); ++row)
        QCOMPARE(light(row), lightImage(lights[window->favouriteStatus(ids.at(row))]));
}

// 1,500 long IDs: parts within 8 KiB, each sent only once the one before has been answered.
void TestFavouritesList::batchGoesInPartsOneAtATime()
{
    QStringList ids;
    for (int i = 0; i < 1500; ++i)
        ids << QString::number(100000000 + i * 7);
    writeWorkingList(ids);
    config->writeSettings({ { "checkonlinestatus", true }, { "ownlogin", false } });
    server->route("/vkmulti.php", ScriptedReply::http(200, "VK: Success\n").after(30));
    buildWindow();
    QSignalSpy answered(&window->userInfoWidget(), &UserInfoWidget::multiStatusUpdate);
    QList<qsizetype> answeredBefore;
    connect(server.get(), &LoopbackServer::requestReceived, this,
        [&](const QByteArray &) { answeredBefore << answered.size(); });
    window->takeWorkingList();
    QTRY_COMPARE(answered.size(), 2);
    waitForBatch();
    QCOMPARE(answeredBefore, (QList<qsizetype> { 0, 1 }));
    QStringList asked;
    for (const RecordedRequest &request : server->requests()) {
        QVERIFY(request.requestLine.size() <= 8192);
        asked
            << QString::fromLatin1(request.target.mid(request.target.indexOf('=') + 1)).split(',');
    }
    QCOMPARE(asked, ids);
    // The first part is as full as the line allows.
    QVERIFY(server->requests().first().requestLine.size() + 10 > 8192);
}

void TestFavouritesList::copiedLinkCompletesWhileChecksRun_data()
{
    QTest::addColumn<bool>("ownLogin");
    QTest::newRow("whole-list check") << false;
    QTest::newRow("one user per tick, own login") << true;
}

// A slow network: the check in flight and a tick in the middle leave the user's lookup whole.
void TestFavouritesList::copiedLinkCompletesWhileChecksRun()
{
    QFETCH(bool, ownLogin);
    writeWorkingList({ "31", "32" });
    config->writeSettings({ { "checkonlinestatus", true }, { "ownlogin", ownLogin },
        { "ul", storedLogin("me@mail.example") } });
    const QByteArray avatarUrl = "http://" + server->authority().toLatin1() + "/ava555.png";
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    picture(Qt::red).save(&png, "PNG");
    server->route(
        "/vkmulti.php", ScriptedReply::http(200, "VK: Success\n31=online\n32=offline").after(1500));
    server->route("/login.php",
        ScriptedReply::http(302, "", { { "Location", "/id1" }, { "Set-Cookie", "s=1; path=/" } }));
    server->route("/search.php?id=31", ScriptedReply::http(200, "<html></html>").after(1500));
    server->route("/search.php?id=555",
        ScriptedReply::http(200,
            "<div class=\"image\"><img src='" + avatarUrl
                + "'></div><div class=\"info\"><dl><dd>Anna</dd></dl>"
                  "<span class='bbb'>Online</span></div>")
            .after(700));
    server->route("/vkinfo.php?id=555",
        ScriptedReply::http(200, "VK: Success\nAnna\nonline\n" + avatarUrl + "\n").after(700));
    server->route("/vkinfo.php?id=555&q=ava", ScriptedReply::http(200, png.data()));
    server->route("/ava555.png", ScriptedReply::http(200, png.data()));
    makeWindow();
    if (ownLogin) {
        window->onOnlineTimer();
        QTRY_COMPARE(server->count("/search.php?id=31"), 1);
    } else {
        QTRY_COMPARE(server->count("/vkmulti.php"), 1);
    }

    QGuiApplication::clipboard()->setText("https://vk.com/id555");
    QTRY_COMPARE(window->userInfoWidget().shownUser(), QStringLiteral("555"));
    window->onOnlineTimer();
    const HttpInfo *client = window->userInfoWidget().client();
    QTRY_VERIFY_WITH_TIMEOUT(client->avatars.contains("555"), 10000);
    QCOMPARE(client->names.value("555"), QStringLiteral("Anna"));
    QCOMPARE(window->favouriteStatus("555"), 1);
    // The tick in the middle asked nothing new: the user's lookup came first.
    QCOMPARE(server->count("/search.php?id=31"), ownLogin ? 1 : 0);
    if (!ownLogin) {
        waitForBatch();
        QCOMPARE(server->count("/vkmulti.php"), 1);
        QCOMPARE(window->favouriteStatus("31"), 1);
        QCOMPARE(window->favouriteStatus("32"), 2);
    }
}

void TestFavouritesList::tooltipsTellCountsAndAges()
{
    qint64 now = 5000000;
    LightClock::set([&now] { return now; });
    writeWorkingList({ "1", "2", "3" });
    makeWindow();
    QCOMPARE(window->trayToolTip(), QStringLiteral("Quorvel: 0 of 3 favourites online"));
    window->onStatusUpdate("1", false, true);
    window->onStatusUpdate("2", false, false);
    QCOMPARE(window->trayToolTip(), QStringLiteral("Quorvel: 1 of 3 favourites online"));
    const auto tip = [this](int row) { return tree()->topLevelItem(row)->toolTip(2); };
    QCOMPARE(tip(0), QStringLiteral("online, checked 0 s ago"));
    QCOMPARE(tip(1), QStringLiteral("offline, checked 0 s ago"));
    QCOMPARE(tip(2), QStringLiteral("no state yet"));
    now += 40000;
    QCOMPARE(tip(0), QStringLiteral("online, checked 40 s ago"));
    QCOMPARE(light(0), lightImage("lightgreen"));

    // Three users, one per tick at most every 5 s within a 1-minute period: a round is a
    // minute, and a state two rounds old is out of date.
    now += 80000;
    window->updateFavStatus();
    QCOMPARE(light(0), lightImage("lightgreen"));
    now += 1;
    window->updateFavStatus();
    QCOMPARE(light(0), lightImage("lightblue"));
    QCOMPARE(light(1), lightImage("lightblue"));
    QCOMPARE(tip(0), QStringLiteral("out of date: online, checked 2 min ago"));
    QCOMPARE(window->trayToolTip(), QStringLiteral("Quorvel: 0 of 3 favourites online"));
    now += 3600000;
    QCOMPARE(tip(1), QStringLiteral("out of date: offline, checked 1 h ago"));
    window->onStatusUpdate("1", true, false);
    QCOMPARE(tip(0), QStringLiteral("no state yet"));
}

void TestFavouritesList::noticeWhenMarkedFavouriteComesOnline()
{
    qint64 now = 5000000;
    LightClock::set([&now] { return now; });
    writeWorkingList({ "1", "2" });
    makeWindow();
    QSignalSpy notices(window.get(), &quorvel::onlineNotice);
    const auto marked = [this](const QString &id) {
        const std::unique_ptr<QMenu> menu = window->favouriteMenu(id);
        return menu->actions().first()->isChecked();
    };
    {
        const std::unique_ptr<QMenu> menu = window->favouriteMenu("1");
        QAction *action = menu->actions().first();
        QCOMPARE(action->text(), QStringLiteral("Tell me when online"));
        QVERIFY(action->isCheckable());
        QVERIFY(!action->isChecked());
        action->trigger();
    }
    QVERIFY(marked("1"));
    QVERIFY(!marked("2"));

    // From blue (every light at start): no notice. Unmarked: none either.
    window->onStatusUpdate("1", false, true);
    window->onStatusUpdate("2", false, false);
    window->onStatusUpdate("2", false, true);
    QCOMPARE(notices.size(), 0);
    window->onStatusUpdate("1", false, false);
    window->onStatusUpdate("1", false, true);
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notices.first().at(1).toString(), QStringLiteral("1 is online"));
    // Within ten minutes: none; after them, the whole-list reply raises the next.
    now += 5 * 60000;
    window->onStatusUpdate("1", false, false);
    window->onStatusUpdate("1", false, true);
    QCOMPARE(notices.size(), 1);
    now += 5 * 60000 + 1;
    window->onMultiStatusUpdate({ "1=offline" });
    window->onMultiStatusUpdate({ "1=online" });
    QCOMPARE(notices.size(), 2);

    // A click on the notice shows the user in the info window.
    emit window->findChild<QSystemTrayIcon *>()->messageClicked();
    QVERIFY(window->userInfoWidget().isVisible());
    QCOMPARE(window->userInfoWidget().shownUser(), QStringLiteral("1"));
    QCOMPARE(window->findChild<QLineEdit *>("leID")->text(), QStringLiteral("1"));

    // The mark is kept in the settings, and the list file does not change for it.
    QCOMPARE(openSettingsStore()->value("notifyonline").toStringList(), QStringList { "1" });
    window.reset();
    QCOMPARE(readFile(config->path() + "/quorvel.qvl"), writtenList({ "1", "2" }));
    makeWindow();
    QVERIFY(marked("1"));
    window->favouriteMenu("1")->actions().first()->trigger();
    QVERIFY(!marked("1"));
    QCOMPARE(openSettingsStore()->value("notifyonline").toStringList(), QStringList {});
}

// A favourite kept or added without a name takes it when a lookup finds it.
void TestFavouritesList::namelessFavouriteTakesName()
{
    writeWorkingList({ "5" });
    server->route("/vkinfo.php?id=5", ScriptedReply::http(200, "VK: Success\nZed\nonline\n"));
    server->route(
        "/vkinfo.php?id=6", ScriptedReply::http(200, "VK: Success\nYan\noffline\n").after(200));
    makeWindow();
    QVERIFY(!window->isFavouritesChanged());
    window->findChild<QLineEdit *>("leID")->setText("5");
    QTRY_COMPARE(rows(2), (QStringList { "Zed" }));
    QVERIFY(window->isFavouritesChanged());

    add("6");
    QCOMPARE(rows(2), (QStringList { "Zed", "" }));
    QTRY_COMPARE(rows(2), (QStringList { "Zed", "Yan" }));
    QCOMPARE(window->favouriteStatus("6"), 2);
}

QTEST_MAIN(TestFavouritesList)
#include "tst_favouriteslist.moc"
