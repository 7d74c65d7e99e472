// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settings/settingsdialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QWindow>
#include <QtTest>

#include <functional>

// The dialog's behaviour: the enable rules while the user edits, and how runDialog() ends.
class TestSettingsDialog : public QObject {
    Q_OBJECT

public:
    enum Ending { PressOk, PressCancel, PressEscape, CloseWindow };
    Q_ENUM(Ending)

private slots:
    void init();
    void enableRules_data();
    void enableRules();
    void noLoginNote_data();
    void noLoginNote();
    void runDialogResult_data();
    void runDialogResult();
    void stayOnTopFollowsModalBox_data();
    void stayOnTopFollowsModalBox();
    void cancelThenOkStartsFresh();
};

namespace {

const QStringList ruled { "cbUseOwnLogin", "leEmail", "lePass", "cbStorePass", "cbOnlinePeriod",
    "sbOnlinePeriod" };

struct Run {
    int result = -1;
    bool shown = false;
    bool onTop = false;
    bool stuck = false;
};

// Runs the dialog and, once it is up, ends it with `act`. A dialog left open is
// closed after a while and reported as stuck, so no test can hang on it.
Run runAndEnd(SettingsDialog &dialog, const std::function<void()> &act)
{
    Run run;
    QTimer::singleShot(0, &dialog, [&] {
        run.shown = dialog.isVisible();
        run.onTop = dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        act();
    });
    QTimer fallback;
    fallback.setSingleShot(true);
    QObject::connect(&fallback, &QTimer::timeout, &dialog, [&] {
        run.stuck = true;
        dialog.done(0);
    });
    fallback.start(5000);
    run.result = dialog.runDialog();
    return run;
}

// Clicks on the box's indicator; the middle of a wide box can lie past its text.
void clickBox(QCheckBox *box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->height() / 2, box->height() / 2));
}

std::function<void()> ending(SettingsDialog &dialog, TestSettingsDialog::Ending how)
{
    switch (how) {
    case TestSettingsDialog::PressOk:
        return [&dialog] { QTest::mouseClick(dialog.ui.okButton, Qt::LeftButton); };
    case TestSettingsDialog::PressCancel:
        return [&dialog] { QTest::mouseClick(dialog.ui.cancelButton, Qt::LeftButton); };
    case TestSettingsDialog::PressEscape:
        return [&dialog] { QTest::keyClick(&dialog, Qt::Key_Escape); };
    case TestSettingsDialog::CloseWindow:
        return [&dialog] { dialog.windowHandle()->close(); };
    }
    return {};
}

} // namespace

void TestSettingsDialog::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral("No matching signal")));
}

void TestSettingsDialog::enableRules_data()
{
    QTest::addColumn<QStringList>("toggles");
    QTest::addColumn<QStringList>("enabled");

    const QStringList allButPeriod = ruled.mid(0, 5);
    const QStringList loginFields { "leEmail", "lePass", "cbStorePass" };

    QTest::newRow("as built") << QStringList {} << allButPeriod;
    QTest::newRow("period on") << QStringList { "cbOnlinePeriod" } << ruled;
    QTest::newRow("period on, off")
        << QStringList { "cbOnlinePeriod", "cbOnlinePeriod" } << allButPeriod;
    QTest::newRow("info off") << QStringList { "cbUseInfo" } << QStringList {};
    QTest::newRow("period on, info off")
        << QStringList { "cbOnlinePeriod", "cbUseInfo" } << QStringList {};
    QTest::newRow("info off, on") << QStringList { "cbUseInfo", "cbUseInfo" } << allButPeriod;
    QTest::newRow("period on, info off, on")
        << QStringList { "cbOnlinePeriod", "cbUseInfo", "cbUseInfo" } << ruled;
    // The check asks the info server without a login: only lookups being off stop it.
    QTest::newRow("own login off")
        << QStringList { "cbUseOwnLogin" } << QStringList { "cbUseOwnLogin", "cbOnlinePeriod" };
    QTest::newRow("period on, own login off") << QStringList { "cbOnlinePeriod",
        "cbUseOwnLogin" } << QStringList { "cbUseOwnLogin", "cbOnlinePeriod", "sbOnlinePeriod" };
    QTest::newRow("own login off, on")
        << QStringList { "cbUseOwnLogin", "cbUseOwnLogin" } << allButPeriod;
    // The two rules do not combine: the box that changed last decides.
    QTest::newRow("own login off, info off, on")
        << QStringList { "cbUseOwnLogin", "cbUseInfo", "cbUseInfo" } << allButPeriod;
    QTest::newRow("info off, own login off, on")
        << QStringList { "cbUseInfo", "cbUseOwnLogin", "cbUseOwnLogin" } << loginFields;
    QTest::newRow("period on, info off, own login off, on") << QStringList { "cbOnlinePeriod",
        "cbUseInfo", "cbUseOwnLogin", "cbUseOwnLogin" } << loginFields;
    QTest::newRow("info off, period on")
        << QStringList { "cbUseInfo", "cbOnlinePeriod" } << QStringList { "sbOnlinePeriod" };
}

void TestSettingsDialog::enableRules()
{
    QFETCH(QStringList, toggles);
    QFETCH(QStringList, enabled);

    SettingsDialog dialog;
    // Toggled in code, as the main window fills the dialog, so disabled boxes change too.
    for (const QString &name : toggles)
        dialog.findChild<QCheckBox *>(name)->toggle();

    for (const QString &name : ruled)
        QVERIFY2(dialog.findChild<QWidget *>(name)->isEnabled() == enabled.contains(name),
            qPrintable(name));
    QVERIFY(dialog.ui.cbUseInfo->isEnabled());
    QVERIFY(dialog.ui.lEmail->isEnabled());
    QVERIFY(dialog.ui.lPass->isEnabled());
}

void TestSettingsDialog::noLoginNote_data()
{
    QTest::addColumn<bool>("useInfo");
    QTest::addColumn<bool>("ownLogin");
    QTest::addColumn<QString>("email");
    QTest::addColumn<bool>("shown");
    QTest::newRow("own login, no e-mail") << true << true << "" << true;
    QTest::newRow("own login, blank e-mail") << true << true << "  " << true;
    QTest::newRow("own login, e-mail") << true << true << "me@mail.example" << false;
    QTest::newRow("own login off") << true << false << "" << false;
    QTest::newRow("lookups off") << false << true << "" << false;
}

void TestSettingsDialog::noLoginNote()
{
    QFETCH(bool, useInfo);
    QFETCH(bool, ownLogin);
    QFETCH(QString, email);
    QFETCH(bool, shown);

    SettingsDialog dialog;
    dialog.ui.leEmail->setText("typed first");
    dialog.ui.cbUseInfo->setChecked(useInfo);
    dialog.ui.cbUseOwnLogin->setChecked(ownLogin);
    dialog.ui.leEmail->setText(email);
    QCOMPARE(dialog.ui.lNoLogin->isVisibleTo(&dialog), shown);
    QCOMPARE(dialog.ui.lNoLogin->text(), "no login: lookups use the info server");
}

void TestSettingsDialog::runDialogResult_data()
{
    QTest::addColumn<Ending>("how");
    QTest::addColumn<int>("result");

    QTest::newRow("OK") << PressOk << 1;
    QTest::newRow("Cancel") << PressCancel << 0;
    QTest::newRow("Escape") << PressEscape << 1;
    QTest::newRow("close control") << CloseWindow << 1;
}

void TestSettingsDialog::runDialogResult()
{
    QFETCH(Ending, how);
    QFETCH(int, result);

    SettingsDialog dialog;
    const Run run = runAndEnd(dialog, [&] {
        clickBox(dialog.ui.cbClipboard);
        ending(dialog, how)();
    });
    QVERIFY(run.shown);
    QVERIFY(!run.stuck);
    QCOMPARE(run.result, result);
    QVERIFY(!dialog.isVisible());
    // The dialog keeps the edit whatever the ending; only the result tells the caller to use it.
    QVERIFY(!dialog.ui.cbClipboard->isChecked());
}

void TestSettingsDialog::stayOnTopFollowsModalBox_data()
{
    QTest::addColumn<bool>("modal");
    QTest::newRow("on top") << true;
    QTest::newRow("not on top") << false;
}

void TestSettingsDialog::stayOnTopFollowsModalBox()
{
    QFETCH(bool, modal);

    SettingsDialog dialog;
    dialog.ui.cbModal->setChecked(!modal);
    runAndEnd(dialog, ending(dialog, PressOk));
    dialog.ui.cbModal->setChecked(modal);
    const Run run = runAndEnd(dialog, [&] {
        // Only the state at opening counts, not an edit while the dialog is up.
        clickBox(dialog.ui.cbModal);
        ending(dialog, PressOk)();
    });
    QVERIFY(run.shown);
    QCOMPARE(run.onTop, modal);
    QCOMPARE(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint), modal);
}

void TestSettingsDialog::cancelThenOkStartsFresh()
{
    SettingsDialog dialog;
    QCOMPARE(runAndEnd(dialog, ending(dialog, PressCancel)).result, 0);
    QCOMPARE(runAndEnd(dialog, ending(dialog, PressEscape)).result, 1);
    QCOMPARE(runAndEnd(dialog, ending(dialog, PressCancel)).result, 0);
    QCOMPARE(runAndEnd(dialog, ending(dialog, PressOk)).result, 1);
}

QTEST_MAIN(TestSettingsDialog)
#include "tst_settingsdialog.moc"
