// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "about/aboutwidget.h"
#include "net/servicehost.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QTextDocument>
#include <QtTest>

// Stands in for the browser: records the addresses the labels open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};

class TestAboutWidget : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void windowIsFixedFramelessAndOnTop();
    void widgets_data();
    void widgets();
    void showsVersion();
    void links_data();
    void links();
    void textsFitTheirLabels();
    void homeLinkOpensBrowser();
    void closeButtonHidesWindow();

private:
    UrlCatcher catcher;
};

namespace {

QString infoRoot()
{
    return ServiceHosts::fromBuild().info.httpRoot();
}

QString visibleText(const QLabel *label)
{
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText();
}

} // namespace

void TestAboutWidget::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral("No matching signal")));
    catcher.opened.clear();
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
}

void TestAboutWidget::cleanup()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
}

void TestAboutWidget::windowIsFixedFramelessAndOnTop()
{
    AboutWidget about;
    QCOMPARE(about.objectName(), QStringLiteral("AboutForm"));
    QCOMPARE(about.windowTitle(), QStringLiteral("About Quorvel"));
    QVERIFY(about.windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(about.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!about.isVisible());
    QCOMPARE(about.size(), QSize(431, 300));
    QCOMPARE(about.minimumSize(), QSize(431, 300));
    QCOMPARE(about.maximumSize(), QSize(431, 300));
    QCOMPARE(about.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(about.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);

    const auto *splash = about.findChild<QLabel *>(QStringLiteral("label"));
    QVERIFY(splash);
    QCOMPARE(splash->pixmap().size(), QSize(431, 300));
    QVERIFY(splash->text().isEmpty());
}

void TestAboutWidget::widgets_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<bool>("cyan");

    QTest::newRow("lVersion") << "lVersion" << QRect(210, 43, 211, 30) << 18 << true;
    QTest::newRow("label_3") << "label_3" << QRect(6, 100, 421, 20) << 12 << false;
    QTest::newRow("lHomeSite") << "lHomeSite" << QRect(6, 120, 421, 21) << 12 << true;
    QTest::newRow("label_6") << "label_6" << QRect(5, 150, 421, 20) << 12 << false;
    QTest::newRow("lDevContact") << "lDevContact" << QRect(5, 170, 421, 21) << 12 << true;
    QTest::newRow("label_8") << "label_8" << QRect(5, 200, 421, 20) << 12 << false;
    QTest::newRow("lTransContact") << "lTransContact" << QRect(5, 220, 421, 21) << 12 << true;
    QTest::newRow("label_9") << "label_9" << QRect(6, 270, 421, 20) << 12 << false;
}

void TestAboutWidget::widgets()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(int, pointSize);
    QFETCH(bool, cyan);

    AboutWidget about;
    const auto *label = about.findChild<QLabel *>(name);
    QVERIFY(label);
    QCOMPARE(label->geometry(), geometry);
    QCOMPARE(label->font().pointSize(), pointSize);
    QCOMPARE(label->alignment(), Qt::AlignLeft | Qt::AlignHCenter | Qt::AlignVCenter);
    QVERIFY(!label->text().isEmpty());
    if (!cyan)
        return;
    const QPalette palette = label->palette();
    QCOMPARE(palette.color(QPalette::Active, QPalette::WindowText), QColor(5, 162, 209));
    QCOMPARE(palette.color(QPalette::Inactive, QPalette::WindowText), QColor(5, 162, 209));
    QCOMPARE(palette.color(QPalette::Disabled, QPalette::WindowText), QColor(112, 111, 113));
}

void TestAboutWidget::showsVersion()
{
    AboutWidget about;
    QCOMPARE(about.findChild<QLabel *>(QStringLiteral("lVersion"))->text(),
        QStringLiteral("Quorvel v0.2.3"));
}

void TestAboutWidget::links_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("visible");

    const ServiceHost info = ServiceHosts::fromBuild().info;
    QTest::newRow("home") << "lHomeSite" << infoRoot() + "index.php" << info.authority;
    QTest::newRow("developers") << "lDevContact" << infoRoot() + "feedback.php"
                                << info.authority + "/feedback.php";
    QTest::newRow("translators") << "lTransContact" << infoRoot() + "translation.php"
                                 << info.authority + "/translation.php";
}

void TestAboutWidget::links()
{
    QFETCH(QString, name);
    QFETCH(QString, address);
    QFETCH(QString, visible);

    AboutWidget about;
    const auto *label = about.findChild<QLabel *>(name);
    QVERIFY(label);
    QVERIFY(label->openExternalLinks());
    QCOMPARE(label->textFormat(), Qt::RichText);
    QVERIFY2(label->text().contains(QStringLiteral("href=\"%1\"").arg(address)),
        qPrintable(label->text()));
    QVERIFY(label->text().contains(QStringLiteral("text-decoration: none")));
    QVERIFY(label->text().contains(QStringLiteral("#05A2D1")));
    QCOMPARE(visibleText(label), visible);
}

void TestAboutWidget::textsFitTheirLabels()
{
    AboutWidget about;
    const auto labels = about.findChildren<QLabel *>();
    for (const QLabel *label : labels) {
        const int width = label->fontMetrics().horizontalAdvance(visibleText(label));
        QVERIFY2(width <= label->width(),
            qPrintable(QStringLiteral("%1 needs %2 px").arg(label->objectName()).arg(width)));
    }
}

void TestAboutWidget::homeLinkOpensBrowser()
{
    AboutWidget about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    auto *label = about.findChild<QLabel *>(QStringLiteral("lHomeSite"));
    const QPoint onText = label->rect().center();
    QTest::mouseClick(label, Qt::LeftButton, {}, onText);
    QTRY_COMPARE(catcher.opened, QList<QUrl> { QUrl(infoRoot() + "index.php") });
}

void TestAboutWidget::closeButtonHidesWindow()
{
    AboutWidget about;
    auto *close = about.findChild<QPushButton *>(QStringLiteral("bClose"));
    QVERIFY(close);
    QCOMPARE(close->geometry(), QRect(397, 3, 30, 30));
    QCOMPARE(close->minimumSize(), QSize(30, 30));
    QCOMPARE(close->maximumSize(), QSize(30, 30));
    QCOMPARE(close->iconSize(), QSize(30, 31));
    QVERIFY(!close->icon().isNull());
    QVERIFY(close->isFlat());
    QVERIFY(close->isDefault());
    QVERIFY(close->text().isEmpty());
    QVERIFY(close->toolTip().isEmpty());

    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    QTest::mouseClick(close, Qt::LeftButton);
    QVERIFY(!about.isVisible());
}

QTEST_MAIN(TestAboutWidget)
#include "tst_aboutwidget.moc"
