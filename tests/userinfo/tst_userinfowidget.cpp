// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/language.h"
#include "net/displayname.h"
#include "net/httpinfo.h"
#include "resources/picture.h"
#include "testsupport/hostilepictures.h"
#include "testsupport/loopbackserver.h"
#include "userinfo/userinfowidget.h"

#include <QApplication>
#include <QBuffer>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTranslator>

#include <memory>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(ScriptedReply)

namespace {

QPixmap picture(QColor colour)
{
    QPixmap pixmap(100, 134);
    pixmap.fill(colour);
    return pixmap;
}

QPixmap picture(QSize size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::darkMagenta);
    return pixmap;
}

QByteArray png(const QPixmap &pixmap)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    pixmap.save(&buffer, "PNG");
    return bytes;
}

} // namespace

class TestUserInfoWidget : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void form();
    void freshWindowShowsCaptions();
    void setUserFetchesNameStatusAndPicture();
    void cachedUserIsShownThenAskedForStatus();
    void partlyCachedUserIsFetched();
    void failedNameReportsError();
    void replyAboutAnotherUser();
    void buttons();
    void nameIsNeverMarkup();
    void userWithoutPictureShowsNoPhoto_data();
    void userWithoutPictureShowsNoPhoto();
    void largePictureIsScaledDown_data();
    void largePictureIsScaledDown();
    void hugeDeclaredPictureIsNoPicture();
    void longTextStaysReadable_data();
    void longTextStaysReadable();
    void growsAwayFromNeighbour();
    void statusWordsInRussian();
    void nameLookupNote_data();
    void nameLookupNote();
    void multiStatusLines_data();
    void multiStatusLines();
    void multiStatusFailure();
    void clampsItsPosition_data();
    void clampsItsPosition();
    void dragsByItsLabels();

private:
    // What the window shows; a hidden window lays itself out when it is shown.
    QString nameText() const
    {
        window->show();
        return window->findChild<QLabel *>("lName")->text();
    }
    QImage shownPicture() const
    {
        window->show();
        return window->findChild<QLabel *>("lPix")->pixmap().toImage();
    }
    void serveUser(const QByteArray &id, const QByteArray &name, const QByteArray &status,
        const QPixmap &avatar);
    // Whatever stands in the way of reading the window, or nothing.
    QString readabilityProblem() const;

    std::unique_ptr<LoopbackServer> server;
    std::unique_ptr<UserInfoWidget> window;
};

void TestUserInfoWidget::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral("No matching signal")));
    server = std::make_unique<LoopbackServer>();
    ServiceHosts hosts = ServiceHosts::fromBuild();
    hosts.info = ServiceHost::parse(server->authority());
    hosts.social = ServiceHost::parse(server->authority());
    window = std::make_unique<UserInfoWidget>(hosts);
}

void TestUserInfoWidget::cleanup()
{
    window.reset();
    server.reset();
}

void TestUserInfoWidget::serveUser(
    const QByteArray &id, const QByteArray &name, const QByteArray &status, const QPixmap &avatar)
{
    const QByteArray avatarUrl = "http://" + server->authority().toLatin1() + "/p/" + id + ".png";
    server->route("/vkinfo.php?id=" + id,
        ScriptedReply::http(200, "VK: Success\n" + name + "\n" + status + "\n" + avatarUrl + "\n"));
    server->route("/vkinfo.php?id=" + id + "&q=ava", ScriptedReply::http(200, png(avatar)));
}

void TestUserInfoWidget::form()
{
    QCOMPARE(window->objectName(), QStringLiteral("UserInfoForm"));
    QCOMPARE(window->windowTitle(), QStringLiteral("User"));
    QVERIFY(window->windowFlags().testFlag(Qt::Tool));
    QVERIFY(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!window->isVisible());
    const struct {
        const char *name;
        const char *tip;
    } buttons[] = { { "bClose", "Close" }, { "bStatus", "Update online status" },
        { "bRefresh", "Update user info" } };
    for (const auto &b : buttons) {
        auto *button = window->findChild<QPushButton *>(b.name);
        QVERIFY(button);
        QCOMPARE(button->toolTip(), QString(b.tip));
        QCOMPARE(button->size(), QSize(30, 30));
        QCOMPARE(button->iconSize(), QSize(20, 20));
    }
    QCOMPARE(window->pos(), QPoint(100, 100));
}

void TestUserInfoWidget::freshWindowShowsCaptions()
{
    QCOMPARE(nameText(),
        QStringLiteral("ID: <strong></strong><br>Name: <strong></strong><br>"
                       "Status: <strong></strong>"));
    QCOMPARE(shownPicture(), QPixmap(":/images/nophoto.png").toImage());
}

void TestUserInfoWidget::setUserFetchesNameStatusAndPicture()
{
    const QPixmap avatar = picture(Qt::darkCyan);
    serveUser("42", "Ann Lee", "online", avatar);
    QSignalSpy status(window.get(), &UserInfoWidget::statusUpdate);

    window->setUser("42", true);
    QVERIFY(nameText().contains("ID: <strong>42</strong>"));
    QTRY_COMPARE(status.size(), 1);
    QCOMPARE(status.first(), (QVariantList { "42", false, true }));
    QCOMPARE(nameText(),
        QStringLiteral("ID: <strong>42</strong><br>Name: <strong>Ann Lee</strong>"
                       "<br>Status: <strong>online</strong>"));
    QTRY_COMPARE(shownPicture(), avatar.toImage());
}

// The cache answers name and picture at once; the state is asked for, and only the state.
void TestUserInfoWidget::cachedUserIsShownThenAskedForStatus()
{
    serveUser("7", "Renamed", "online", picture(Qt::blue));
    window->client()->addUser("7", "Cached", picture(Qt::red));
    window->setUser("7", true);
    QCOMPARE(nameText(),
        QStringLiteral("ID: <strong>7</strong><br>Name: <strong>Cached</strong>"
                       "<br>Status: <strong></strong>"));
    QCOMPARE(shownPicture(), picture(Qt::red).toImage());
    QTRY_VERIFY(nameText().contains("Status: <strong>online</strong>"));
    QVERIFY(nameText().contains("Name: <strong>Cached</strong>"));
    QCOMPARE(shownPicture(), picture(Qt::red).toImage());
    QCOMPARE(server->requests().size(), 1);
    QCOMPARE(server->requests().first().target, QByteArray("/vkinfo.php?id=7"));
}

void TestUserInfoWidget::partlyCachedUserIsFetched()
{
    serveUser("8", "Fresh", "offline", picture(Qt::blue));
    window->client()->names.insert("8", "Stale");
    window->setUser("8", true);
    QTRY_VERIFY(nameText().contains("Name: <strong>Fresh</strong>"));
    QVERIFY(nameText().contains("Status: <strong>offline</strong>"));
}

void TestUserInfoWidget::failedNameReportsError()
{
    server->route("/vkinfo.php?id=9", ScriptedReply::raw("", ScriptedReply::End::Reset));
    QSignalSpy status(window.get(), &UserInfoWidget::statusUpdate);
    window->setUser("9", true);
    QTRY_COMPARE(status.size(), 1);
    QCOMPARE(status.first(), (QVariantList { "9", true, false }));
    QVERIFY(nameText().endsWith("Status: <strong></strong>"));
    QCOMPARE(shownPicture(), QPixmap(":/images/nophoto.png").toImage());
}

void TestUserInfoWidget::replyAboutAnotherUser()
{
    serveUser("11", "Other", "online", picture(Qt::green));
    window->setUser("10", true);
    QSignalSpy status(window.get(), &UserInfoWidget::statusUpdate);
    window->requestStatus("11");
    QTRY_COMPARE(status.size(), 1);
    QCOMPARE(status.first(), (QVariantList { "11", false, true }));
    QVERIFY(nameText().contains("ID: <strong>10</strong>"));
    QVERIFY(!nameText().contains("Other"));
}

void TestUserInfoWidget::buttons()
{
    serveUser("12", "Bob", "online", picture(Qt::yellow));
    window->setUser("12", true);
    QTRY_VERIFY(nameText().contains("online"));
    QTRY_COMPARE(shownPicture(), picture(Qt::yellow).toImage());

    server->route("/vkinfo.php?id=12", ScriptedReply::http(200, "VK: Success\nBob\noffline\n"));
    QTest::mouseClick(window->findChild<QPushButton *>("bStatus"), Qt::LeftButton);
    // Name and picture stay while the status is asked again.
    QVERIFY(nameText().contains("Name: <strong>Bob</strong>"));
    QTRY_VERIFY(nameText().endsWith("Status: <strong>offline</strong>"));
    QCOMPARE(shownPicture(), picture(Qt::yellow).toImage());

    QTest::mouseClick(window->findChild<QPushButton *>("bRefresh"), Qt::LeftButton);
    QVERIFY(!nameText().contains("Bob"));
    QCOMPARE(shownPicture(), QPixmap(":/images/nophoto.png").toImage());
    QTRY_VERIFY(nameText().contains("Bob"));

    window->show();
    QTest::mouseClick(window->findChild<QPushButton *>("bClose"), Qt::LeftButton);
    QVERIFY(!window->isVisible());
}

void TestUserInfoWidget::nameIsNeverMarkup()
{
    const QString name = "<img src=\"/etc/passwd\"><b>&amp;Tom</b>";
    window->client()->addUser("13", name, picture(Qt::red));
    window->setUser("13", true);
    QVERIFY(!nameText().contains("<img"));
    QVERIFY(!nameText().contains("<b>"));
    // Shown as it stands, over as many lines as it takes.
    QString shown = QTextDocumentFragment::fromHtml(nameText()).toPlainText();
    shown.remove(QRegularExpression("\\s"));
    QVERIFY2(shown.contains(QString(name).remove(' ')), qPrintable(shown));
}

QString TestUserInfoWidget::readabilityProblem() const
{
    const QRect area = window->screen()->availableGeometry();
    if (!area.contains(window->frameGeometry()))
        return QStringLiteral("the window leaves the screen");
    auto *label = window->findChild<QLabel *>("lName");
    // The same text, never wrapped, needs no more room than the label has: every line is
    // whole and nothing is cut off at the bottom.
    QLabel unwrapped;
    unwrapped.setFrameShape(label->frameShape());
    unwrapped.setFont(label->font());
    unwrapped.setText(label->text());
    const QSize needed = unwrapped.sizeHint();
    if (needed.width() > label->width() || needed.height() > label->height())
        return QStringLiteral("the text needs %1 x %2, the label is %3 x %4")
            .arg(needed.width())
            .arg(needed.height())
            .arg(label->width())
            .arg(label->height());
    for (const char *name : { "lName", "lPix", "bClose", "bStatus", "bRefresh" }) {
        const auto *widget = window->findChild<QWidget *>(name);
        const QRect inWindow(widget->mapTo(window.get(), QPoint(0, 0)), widget->size());
        if (!window->rect().contains(inWindow))
            return QStringLiteral("%1 is cut off").arg(name);
    }
    return {};
}

void TestUserInfoWidget::userWithoutPictureShowsNoPhoto_data()
{
    QTest::addColumn<bool>("cached");
    QTest::newRow("favourite kept without a picture") << true;
    QTest::newRow("picture that does not decode") << false;
}

void TestUserInfoWidget::userWithoutPictureShowsNoPhoto()
{
    QFETCH(bool, cached);
    serveUser("15", "Pat", "online", picture(Qt::red));
    server->route("/vkinfo.php?id=15&q=ava", ScriptedReply::http(200, "not a picture"));
    window->setUser("7", true);
    if (cached) {
        window->client()->addUser("15", "Pat", QPixmap());
        window->setUser("15", true);
    } else {
        window->setUser("15", true);
        QTRY_VERIFY(server->requests().size() >= 2);
        QTRY_VERIFY(window->client()->names.contains("15"));
    }
    QTRY_VERIFY(nameText().contains("Pat"));
    QCOMPARE(shownPicture(), loadPicture(":/images/nophoto.png").toImage());
    QVERIFY2(readabilityProblem().isEmpty(), qPrintable(readabilityProblem()));
}

void TestUserInfoWidget::largePictureIsScaledDown_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("shown");
    QTest::newRow("no-photo size") << QSize(100, 134) << QSize(100, 134);
    QTest::newRow("small") << QSize(34, 45) << QSize(34, 45);
    QTest::newRow("bound") << QSize(200, 268) << QSize(200, 268);
    QTest::newRow("wide") << QSize(1600, 1200) << QSize(200, 150);
    QTest::newRow("tall") << QSize(600, 1400) << QSize(114, 268);
    QTest::newRow("a line") << QSize(3000, 2) << QSize(200, 1);
}

void TestUserInfoWidget::largePictureIsScaledDown()
{
    QFETCH(QSize, size);
    QFETCH(QSize, shown);
    window->show();
    window->client()->addUser("17", "Big", picture(size));
    window->setUser("17", true);
    const QPixmap pixmap = window->findChild<QLabel *>("lPix")->pixmap();
    const QSizeF logical = pixmap.deviceIndependentSize();
    QVERIFY2(readabilityProblem().isEmpty(), qPrintable(readabilityProblem()));
    if (window->screen()->availableGeometry().height() >= 600) {
        QVERIFY(qAbs(logical.width() - shown.width()) <= 1);
        QVERIFY(qAbs(logical.height() - shown.height()) <= 1);
    } else {
        // A short screen takes a smaller picture still, of the same shape.
        QVERIFY(logical.width() <= shown.width() + 1 && logical.height() <= shown.height() + 1);
        QVERIFY(qAbs(logical.width() * size.height() - logical.height() * size.width())
            <= std::max(size.width(), size.height()));
    }
    if (size == shown && logical == QSizeF(size))
        QCOMPARE(pixmap.toImage(), picture(size).toImage());
}

void TestUserInfoWidget::hugeDeclaredPictureIsNoPicture()
{
    // Each user's avatar: 332 bytes of JPEG that declare 5700 x 5700 pixels, 130 MB decoded.
    const QByteArray huge = HostilePictures::jpegDeclaring({ 5700, 5700 });
    const QImage noPhoto = loadPicture(":/images/nophoto.png").toImage();
    window->show();
    QSignalSpy pictures(window->client(), &HttpInfo::avatarReceived);
    const qint64 before = residentBytes();
    for (const QByteArray id : { "31", "32", "33" }) {
        serveUser(id, "Pat " + id, "online", picture(Qt::red));
        server->route("/vkinfo.php?id=" + id + "&q=ava", ScriptedReply::http(200, huge));
        window->setUser(id, true);
        QTRY_VERIFY(!pictures.isEmpty() && pictures.last().value(0).toString() == id);
        QVERIFY(nameText().contains(QString::fromLatin1("Pat " + id)));
        QCOMPARE(shownPicture(), noPhoto);
        QVERIFY(!window->client()->avatars.contains(QString::fromLatin1(id)));
    }
    if (before > 0)
        QVERIFY2(residentBytes() - before < 64 * 1024 * 1024,
            qPrintable(QString::number(residentBytes() - before)));
}

void TestUserInfoWidget::longTextStaysReadable_data()
{
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("elided");
    QTest::newRow("short") << QByteArray("18") << QByteArray("Ann Lee") << false;
    QTest::newRow("long, in words")
        << QByteArray("19") << QByteArray("Alexandra Catherine Montgomery-Worthington III")
        << false;
    QTest::newRow("one long word") << QByteArray("20") << QByteArray(90, 'W') << true;
    QTest::newRow("very long, in words")
        << QByteArray("21") << QByteArray("Jean Baptiste ").repeated(20).trimmed() << true;
    QTest::newRow("long ID") << QByteArray(300, '7') << QByteArray("Kim") << true;
    QTest::newRow("megabytes of name") << QByteArray("22") << QByteArray(9 << 20, 'M') << true;
}

void TestUserInfoWidget::longTextStaysReadable()
{
    QFETCH(QByteArray, id);
    QFETCH(QByteArray, name);
    QFETCH(bool, elided);
    serveUser(id, name, "online", picture(Qt::cyan));
    window->show();
    window->setUser(id, true);
    QTRY_VERIFY(nameText().endsWith("<strong>online</strong>"));
    QTRY_COMPARE(shownPicture(), picture(Qt::cyan).toImage());

    QVERIFY2(readabilityProblem().isEmpty(), qPrintable(readabilityProblem()));
    // No wider than text of a bounded width beside a picture.
    QVERIFY2(window->width() <= 250, qPrintable(QString::number(window->width())));
    const QString plain = QTextDocumentFragment::fromHtml(nameText()).toPlainText();
    QVERIFY2(plain.endsWith("Status: online"), qPrintable(plain));
    // A name is cut where it is read; what the window had to cut short is in the tooltip.
    QCOMPARE(window->client()->names.value(id), QString::fromLatin1(name.left(maxNameLength)));
    const QString tip = window->findChild<QLabel *>("lName")->toolTip();
    QCOMPARE(
        tip.contains(QString::fromLatin1(id.size() > 100 ? id : name.left(maxNameLength))), elided);
    QCOMPARE(plain.contains(QChar(0x2026)), elided);
}

void TestUserInfoWidget::growsAwayFromNeighbour()
{
    const QRect area = window->screen()->availableGeometry();
    QWidget neighbour(nullptr, Qt::FramelessWindowHint);
    neighbour.setGeometry(area.right() - 160, area.top() + 20, 150, 250);
    neighbour.show();
    window->setNeighbour(&neighbour);
    window->client()->addUser("22", "Ann", picture(Qt::blue));
    window->setUser("22", true);
    window->show();
    window->posX = neighbour.x() - window->width() - 10;
    window->posY = area.top() + 40;
    window->updateUserPos();
    const QRect narrow = window->frameGeometry();
    QVERIFY(!narrow.intersects(neighbour.frameGeometry()));

    window->client()->addUser(
        "23", "Alexandra Catherine Montgomery-Worthington III", picture(QSize(1600, 1200)));
    window->setUser("23", true);
    QVERIFY(window->width() > narrow.width());
    QVERIFY(!window->frameGeometry().intersects(neighbour.frameGeometry()));
    QVERIFY(area.contains(window->frameGeometry()));
    QCOMPARE(window->frameGeometry().right(), narrow.right());
    QCOMPARE(QPoint(window->posX, window->posY), window->pos());

    // Back to a small user: back in its place.
    window->setUser("22", true);
    QCOMPARE(window->frameGeometry(), narrow);
}

void TestUserInfoWidget::statusWordsInRussian()
{
    QTranslator russian;
    QVERIFY(loadTranslation(russian, 1, { qEnvironmentVariable("QUORVEL_BIN_DIR") }));
    QCoreApplication::installTranslator(&russian);
    const auto cleanup = qScopeGuard([&] { QCoreApplication::removeTranslator(&russian); });
    serveUser("24", "Ann", "online", picture(Qt::red));
    window->setUser("24", true);
    QTRY_VERIFY(nameText().endsWith(QString::fromUtf8("Статус: <strong>в сети</strong>")));
    server->route("/vkinfo.php?id=24", ScriptedReply::http(200, "VK: Success\nAnn\noffline\n"));
    QTest::mouseClick(window->findChild<QPushButton *>("bStatus"), Qt::LeftButton);
    QTRY_VERIFY(nameText().endsWith(QString::fromUtf8("Статус: <strong>не в сети</strong>")));
    QVERIFY2(readabilityProblem().isEmpty(), qPrintable(readabilityProblem()));
}

// A server that could not look the name up says nothing about whether the name exists.
void TestUserInfoWidget::nameLookupNote_data()
{
    QTest::addColumn<ScriptedReply>("reply");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("note");

    const ScriptedReply unknown = ScriptedReply::http(404, "VK: Error\nNo user");
    const ScriptedReply apiDown
        = ScriptedReply::http(503, "VK: Error\nThe network's API did not answer");
    QTest::newRow("404") << unknown << 0 << "name david123 not found";
    QTest::newRow("503") << apiDown << 0 << "name david123: no answer";
    QTest::newRow("500, empty") << ScriptedReply::http(500, {}) << 0 << "name david123: no answer";
    QTest::newRow("no reply") << ScriptedReply::raw({}) << 0 << "name david123: no answer";
    QTest::newRow("404, Russian") << unknown << 1 << u"имя david123 не найдено"_s;
    QTest::newRow("503, Russian") << apiDown << 1 << u"имя david123: нет ответа"_s;
}

void TestUserInfoWidget::nameLookupNote()
{
    QFETCH(ScriptedReply, reply);
    QFETCH(int, language);
    QFETCH(QString, note);

    QTranslator translator;
    QVERIFY(loadTranslation(translator, language, { qEnvironmentVariable("QUORVEL_BIN_DIR") }));
    QCoreApplication::installTranslator(&translator);
    const auto cleanup = qScopeGuard([&] { QCoreApplication::removeTranslator(&translator); });
    server->route("/vkresolve.php?name=david123", reply);
    window->lookUpName("david123");
    QTRY_VERIFY2(nameText().contains(note), qPrintable(nameText()));
}

void TestUserInfoWidget::multiStatusLines_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("status");

    QTest::newRow("online") << QStringList { "5=offline", "14=online" } << "online";
    QTest::newRow("capital O") << QStringList { "14=Online" } << "online";
    QTest::newRow("no state word") << QStringList { "14=" } << "offline";
    QTest::newRow("first match wins") << QStringList { "14=offline", "14=online" } << "offline";
    QTest::newRow("empty ID never matches") << QStringList { "=online", "" } << "";
    QTest::newRow("other users only") << QStringList { "140=online", "1=online" } << "";
    QTest::newRow("extra field") << QStringList { "14=online=x" } << "online";
}

void TestUserInfoWidget::multiStatusLines()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, status);
    window->client()->addUser("14", "Kim", picture(Qt::gray));
    window->setUser("14", true);
    window->client()->statusList = lines;
    QSignalSpy multi(window.get(), &UserInfoWidget::multiStatusUpdate);
    QVERIFY(QMetaObject::invokeMethod(window.get(), "onMultiStatusReceived"));
    QCOMPARE(multi.size(), 1);
    QCOMPARE(multi.first().first().toStringList(), lines);
    QVERIFY(nameText().endsWith("Status: <strong>" + status + "</strong>"));
}

void TestUserInfoWidget::multiStatusFailure()
{
    QSignalSpy multi(window.get(), &UserInfoWidget::multiStatusUpdate);
    QVERIFY(QMetaObject::invokeMethod(window.get(), "onMultiStatusFailed"));
    QCOMPARE(multi.size(), 1);
    QVERIFY(multi.first().first().toStringList().isEmpty());
}

void TestUserInfoWidget::clampsItsPosition_data()
{
    QTest::addColumn<QPoint>("stored");
    QTest::addColumn<bool>("clampedX");
    QTest::addColumn<bool>("clampedY");
    QTest::newRow("inside") << QPoint(194, 200) << false << false;
    QTest::newRow("at the right edge") << QPoint(800, 800) << false << false;
    QTest::newRow("past the right edge") << QPoint(801, 10) << true << false;
    QTest::newRow("negative") << QPoint(-5, -6) << true << true;
}

void TestUserInfoWidget::clampsItsPosition()
{
    QFETCH(QPoint, stored);
    QFETCH(bool, clampedX);
    QFETCH(bool, clampedY);
    window->posX = stored.x();
    window->posY = stored.y();
    window->updateUserPos();
    // Placed by its laid-out size, even before it was ever shown.
    if (stored.x() > 800)
        QCOMPARE(window->size(), window->minimumSizeHint());
    const int expectedX = !clampedX ? stored.x() : (stored.x() < 0 ? 0 : 800 - window->width());
    const int expectedY = !clampedY ? stored.y() : (stored.y() < 0 ? 0 : 800 - window->height());
    QCOMPARE(QPoint(window->posX, window->posY), QPoint(expectedX, expectedY));
    QCOMPARE(window->pos(), QPoint(expectedX, expectedY));
}

void TestUserInfoWidget::dragsByItsLabels()
{
    auto *label = window->findChild<QLabel *>("lName");
    auto send
        = [&](QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons buttons) {
              QMouseEvent event(
                  type, local, local, label->mapToGlobal(local), button, buttons, Qt::NoModifier);
              QApplication::sendEvent(label, &event);
              return event.isAccepted();
          };
    send(QEvent::MouseButtonPress, { 5, 5 }, Qt::RightButton, Qt::RightButton);
    send(QEvent::MouseMove, { 25, 25 }, Qt::NoButton, Qt::RightButton);
    QCOMPARE(window->pos(), QPoint(100, 100));
    send(QEvent::MouseButtonPress, { 5, 5 }, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, { 25, 15 }, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, { 25, 15 }, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(window->pos(), QPoint(120, 110));
    QCOMPARE(QPoint(window->posX, window->posY), QPoint(120, 110));
}

QTEST_MAIN(TestUserInfoWidget)
#include "tst_userinfowidget.moc"
