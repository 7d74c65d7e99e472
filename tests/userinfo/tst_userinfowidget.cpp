#include "net/httpinfo.h"
#include "testsupport/loopbackserver.h"
#include "userinfo/userinfowidget.h"

#include <QApplication>
#include <QBuffer>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

QPixmap picture(QColor colour)
{
    QPixmap pixmap(100, 134);
    pixmap.fill(colour);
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
    void cachedUserIsShownWithoutRequest();
    void partlyCachedUserIsFetched();
    void failedNameReportsError();
    void replyAboutAnotherUser();
    void buttons();
    void nameIsNeverMarkup();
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

void TestUserInfoWidget::cachedUserIsShownWithoutRequest()
{
    window->client()->addUser("7", "Cached", picture(Qt::red));
    window->setUser("7", true);
    QCOMPARE(nameText(),
        QStringLiteral("ID: <strong>7</strong><br>Name: <strong>Cached</strong>"
                       "<br>Status: <strong></strong>"));
    QCOMPARE(shownPicture(), picture(Qt::red).toImage());
    // A later request arrives alone: the cached user sent nothing before it.
    window->requestStatus("99");
    QTRY_COMPARE(server->requests().size(), 1);
    QVERIFY(server->requests().first().target.startsWith("/vkinfo.php?id=99"));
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
    window->client()->addUser("13", "<img src=\"/etc/passwd\"><b>&amp;Tom</b>", picture(Qt::red));
    window->setUser("13", true);
    QVERIFY(nameText().contains("&lt;img src=&quot;/etc/passwd&quot;&gt;&lt;b&gt;&amp;amp;Tom"));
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
