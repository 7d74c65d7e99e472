// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "favourites/columnfit.h"

#include <QHeaderView>
#include <QTest>
#include <QTreeWidget>

#include <memory>

// The fitted width must be the one Qt's own full measure gives, whatever row holds the
// widest text.
class TestColumnFit : public QObject {
    Q_OBJECT

private slots:
    void sameWidthAsQtMeasure_data();
    void sameWidthAsQtMeasure();
};

namespace {

std::unique_ptr<QTreeWidget> treeOf(const QStringList &texts, const QString &header, int points)
{
    auto tree = std::make_unique<QTreeWidget>();
    tree->setColumnCount(2);
    tree->setRootIsDecorated(false);
    tree->setUniformRowHeights(true);
    tree->setHeaderLabels({ header, QStringLiteral("Name") });
    QFont font = tree->font();
    font.setPointSize(points);
    tree->setFont(font);
    QList<QTreeWidgetItem *> items;
    for (const QString &text : texts)
        items.append(new QTreeWidgetItem({ text, QStringLiteral("someone") }));
    tree->addTopLevelItems(items);
    return tree;
}

QStringList numbers(int count)
{
    QStringList texts;
    for (int i = 1; i <= count; ++i)
        texts.append(QString::number(i));
    return texts;
}

} // namespace

void TestColumnFit::sameWidthAsQtMeasure_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("header");
    QTest::addColumn<int>("points");

    QTest::newRow("row numbers past Qt's own row limit") << numbers(1200) << "№" << 9;
    QTest::newRow("row numbers, large font") << numbers(150) << "№" << 20;
    QTest::newRow("widest in the middle")
        << QStringList { "5", "1234", "98765432", "77", "123456" } << "ID" << 9;
    QTest::newRow("wide letters beat more of narrow ones")
        << QStringList { "iiiiiiiiii", "WWWW", "lllllll", "1111111" } << "ID" << 9;
    QTest::newRow("many equal lengths, one wider glyph") << (QStringList(40, QStringLiteral("1111"))
        << "1W11" << QStringList(40, "1111")) << "ID" << 9;
    QTest::newRow("beyond ASCII") << QStringList { "Анна", "1", "ЖЖЖЖЖ", "藤原" } << "ID" << 9;
    QTest::newRow("header wider than every row") << QStringList { "1", "2" } << "Row number" << 9;
    QTest::newRow("empty list") << QStringList() << "ID" << 9;
}

void TestColumnFit::sameWidthAsQtMeasure()
{
    QFETCH(QStringList, texts);
    QFETCH(QString, header);
    QFETCH(int, points);

    const auto byQt = treeOf(texts, header, points);
    byQt->header()->setResizeContentsPrecision(-1); // every row, not the first thousand
    byQt->resizeColumnToContents(0);
    const auto fitted = treeOf(texts, header, points);
    fitColumnToText(fitted.get(), 0);
    QCOMPARE(fitted->columnWidth(0), byQt->columnWidth(0));

    // Shown or hidden, the header counts the same way.
    byQt->header()->hide();
    byQt->resizeColumnToContents(0);
    fitted->header()->hide();
    fitColumnToText(fitted.get(), 0);
    QCOMPARE(fitted->columnWidth(0), byQt->columnWidth(0));
}

QTEST_MAIN(TestColumnFit)
#include "tst_columnfit.moc"
