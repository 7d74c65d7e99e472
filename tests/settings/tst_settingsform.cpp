// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settings/settingsdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

// Reads the preferences form back against its design: widgets, texts, states, layout, keys.
class TestSettingsForm : public QObject {
    Q_OBJECT

private slots:
    void init();
    void window();
    void widgets_data();
    void widgets();
    void gridCells_data();
    void gridCells();
    void boxContents_data();
    void boxContents();
    void inputs();
    void buttons();
    void tabOrder();
};

namespace {

QString textOf(const QWidget *widget)
{
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    if (const auto *group = qobject_cast<const QGroupBox *>(widget))
        return group->title();
    return QString();
}

QString policyName(QSizePolicy::Policy policy)
{
    return QString::fromLatin1(QMetaEnum::fromType<QSizePolicy::Policy>().valueToKey(policy));
}

// A layout item as the tables name it: the object name of its widget or layout, or a
// spacer's size and policies.
QString describe(QLayoutItem *item)
{
    if (QWidget *widget = item->widget())
        return widget->objectName();
    if (QLayout *layout = item->layout())
        return layout->objectName();
    QSpacerItem *spacer = item->spacerItem();
    const QSizePolicy policy = spacer->sizePolicy();
    return QStringLiteral("spacer %1x%2 %3/%4")
        .arg(spacer->sizeHint().width())
        .arg(spacer->sizeHint().height())
        .arg(policyName(policy.horizontalPolicy()), policyName(policy.verticalPolicy()));
}

} // namespace

void TestSettingsForm::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral("No matching signal")));
}

void TestSettingsForm::window()
{
    SettingsDialog dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("SettingsForm"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Quorvel preferences"));
    QCOMPARE(dialog.minimumSize(), QSize(410, 359));
    QCOMPARE(dialog.maximumSize(), QSize(1024, 768));
    QCOMPARE(dialog.size(), dialog.minimumSizeHint().expandedTo(dialog.minimumSize()));
    QVERIFY(!dialog.windowIcon().isNull());
    QVERIFY(dialog.isModal());
    QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    for (auto group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        QCOMPARE(dialog.palette().color(group, QPalette::Base), QColor(Qt::white));
        QCOMPARE(dialog.palette().color(group, QPalette::Window), QColor(Qt::white));
    }
}

void TestSettingsForm::widgets_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("enabled");

    const auto row = [](const char *name, const char *className, const char *text,
                         bool checked = false, bool enabled = true) {
        QTest::newRow(name) << name << className << QString::fromUtf8(text) << checked << enabled;
    };
    row("groupBox_2", "QGroupBox", "Common settings");
    row("cbClipboard", "QCheckBox", "Watch the clipboard for the ID", true);
    row("cbTray", "QCheckBox", "Minimize to tray on close button", false);
    row("cbModal", "QCheckBox", "Always show on top of other windows", true);
    row("label", "QLabel", "Application language (restart application to apply)");
    row("cmbLang", "QComboBox", "");
    row("groupBox", "QGroupBox", "Network settings");
    row("cbUseInfo", "QCheckBox", "Request user name and avatar from the server", true);
    row("cbUseOwnLogin", "QCheckBox", "Work with the following \"VKontakte\" login/pass", true);
    row("lEmail", "QLabel", "Login (e-mail)");
    row("lPass", "QLabel", "Password");
    row("leEmail", "QLineEdit", "");
    row("lePass", "QLineEdit", "");
    row("cbStorePass", "QCheckBox", "Store password (not safe)", false);
    row("lNoLogin", "QLabel", "no login: lookups use the info server");
    row("cbOnlinePeriod", "QCheckBox", "Autoupdate online status for the users list every", false);
    row("sbOnlinePeriod", "QSpinBox", "", false, false);
    row("cancelButton", "QPushButton", "Cancel");
    row("okButton", "QPushButton", "OK");
}

void TestSettingsForm::widgets()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, text);
    QFETCH(bool, checked);
    QFETCH(bool, enabled);

    SettingsDialog dialog;
    const auto *widget = dialog.findChild<QWidget *>(name);
    QVERIFY(widget);
    QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), className);
    QCOMPARE(textOf(widget), text);
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        QCOMPARE(button->isChecked(), checked);
    QCOMPARE(widget->isEnabled(), enabled);
}

void TestSettingsForm::gridCells_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QRect>("cell"); // column, row, column span, row span

    QTest::newRow("groupBox_2") << "gridLayout"
                                << "groupBox_2" << QRect(0, 0, 3, 1);
    QTest::newRow("groupBox") << "gridLayout"
                              << "groupBox" << QRect(0, 1, 3, 1);
    QTest::newRow("cancelButton") << "gridLayout"
                                  << "cancelButton" << QRect(0, 2, 1, 1);
    QTest::newRow("button spacer") << "gridLayout"
                                   << "spacer 161x25 Expanding/Minimum" << QRect(1, 2, 1, 1);
    QTest::newRow("okButton") << "gridLayout"
                              << "okButton" << QRect(2, 2, 1, 1);
    QTest::newRow("cbClipboard") << "gridLayout1"
                                 << "cbClipboard" << QRect(0, 0, 1, 1);
    QTest::newRow("cbTray") << "gridLayout1"
                            << "cbTray" << QRect(0, 1, 1, 1);
    QTest::newRow("cbModal") << "gridLayout1"
                             << "cbModal" << QRect(0, 2, 1, 1);
    QTest::newRow("hboxLayout") << "gridLayout1"
                                << "hboxLayout" << QRect(0, 3, 1, 1);
    QTest::newRow("cbUseInfo") << "gridLayout2"
                               << "cbUseInfo" << QRect(0, 0, 2, 1);
    QTest::newRow("cbUseOwnLogin") << "gridLayout2"
                                   << "cbUseOwnLogin" << QRect(0, 1, 2, 1);
    QTest::newRow("indent") << "gridLayout2"
                            << "spacer 16x25 Fixed/Minimum" << QRect(0, 2, 1, 1);
    QTest::newRow("hboxLayout1") << "gridLayout2"
                                 << "hboxLayout1" << QRect(1, 2, 1, 1);
    QTest::newRow("cbStorePass") << "gridLayout2"
                                 << "cbStorePass" << QRect(1, 3, 1, 1);
    QTest::newRow("lNoLogin") << "gridLayout2"
                              << "lNoLogin" << QRect(1, 4, 1, 1);
    QTest::newRow("hboxLayout2") << "gridLayout2"
                                 << "hboxLayout2" << QRect(1, 5, 1, 1);
}

void TestSettingsForm::gridCells()
{
    QFETCH(QString, layout);
    QFETCH(QString, item);
    QFETCH(QRect, cell);

    SettingsDialog dialog;
    auto *grid = dialog.findChild<QGridLayout *>(layout);
    QVERIFY(grid);
    for (int i = 0; i < grid->count(); ++i) {
        if (describe(grid->itemAt(i)) != item)
            continue;
        int row, column, rowSpan, columnSpan;
        grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        QCOMPARE(QRect(column, row, columnSpan, rowSpan), cell);
        return;
    }
    QFAIL(qPrintable(item + QStringLiteral(" is not in ") + layout));
}

void TestSettingsForm::boxContents_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QStringList>("items");

    QTest::newRow("language row") << "hboxLayout"
                                  << QStringList { "label", "cmbLang",
                                         "spacer 40x20 Expanding/Minimum" };
    QTest::newRow("login rows") << "hboxLayout1"
                                << QStringList { "vboxLayout", "vboxLayout1",
                                       "spacer 50x25 Fixed/Minimum" };
    QTest::newRow("login labels") << "vboxLayout" << QStringList { "lEmail", "lPass" };
    QTest::newRow("login edits") << "vboxLayout1" << QStringList { "leEmail", "lePass" };
    QTest::newRow("period row") << "hboxLayout2"
                                << QStringList { "cbOnlinePeriod", "sbOnlinePeriod" };
}

void TestSettingsForm::boxContents()
{
    QFETCH(QString, layout);
    QFETCH(QStringList, items);

    SettingsDialog dialog;
    auto *box = dialog.findChild<QBoxLayout *>(layout);
    QVERIFY(box);
    QStringList found;
    for (int i = 0; i < box->count(); ++i)
        found << describe(box->itemAt(i));
    QCOMPARE(found, items);
}

void TestSettingsForm::inputs()
{
    SettingsDialog dialog;
    QCOMPARE(dialog.ui.hboxLayout->spacing(), 2);
    QCOMPARE(dialog.ui.cmbLang->count(), 2);
    QCOMPARE(dialog.ui.cmbLang->itemText(0), QStringLiteral("English"));
    QCOMPARE(dialog.ui.cmbLang->itemText(1), QStringLiteral("Русский"));
    QCOMPARE(dialog.ui.leEmail->echoMode(), QLineEdit::Normal);
    QCOMPARE(dialog.ui.lePass->echoMode(), QLineEdit::Password);

    QSpinBox *period = dialog.ui.sbOnlinePeriod;
    QCOMPARE(period->minimum(), 1);
    QCOMPARE(period->maximum(), 9999);
    QCOMPARE(period->value(), 1);
    QCOMPARE(period->suffix(), QStringLiteral(" min"));
    period->setValue(0);
    QCOMPARE(period->value(), 1);
    period->setValue(10000);
    QCOMPARE(period->value(), 9999);
    QCOMPARE(period->text(), QStringLiteral("9999 min"));
}

void TestSettingsForm::buttons()
{
    SettingsDialog dialog;
    QVERIFY(dialog.ui.okButton->isDefault());
    QVERIFY(!dialog.ui.okButton->autoDefault());
    QVERIFY(!dialog.ui.cancelButton->isDefault());
    QVERIFY(!dialog.ui.cancelButton->autoDefault());
}

void TestSettingsForm::tabOrder()
{
    SettingsDialog dialog;
    QStringList order;
    QWidget *widget = dialog.ui.cbClipboard;
    do {
        if ((widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy()
            && !widget->objectName().startsWith(QLatin1String("qt_")))
            order << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != dialog.ui.cbClipboard);

    const QStringList expected { "cbClipboard", "cbTray", "cbModal", "cmbLang", "cbUseInfo",
        "cbUseOwnLogin", "leEmail", "lePass", "cbStorePass", "cbOnlinePeriod", "sbOnlinePeriod",
        "okButton", "cancelButton" };
    QCOMPARE(order, expected);
}

QTEST_MAIN(TestSettingsForm)
#include "tst_settingsform.moc"
