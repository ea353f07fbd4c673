#include <QHeaderView>
#include <QtTest>

#include "widgets/list_grid.h"

using namespace arv;

class TstListGrid : public QObject {
    Q_OBJECT
private slots:
    void sortCycleAndTitleColours();
    void newQueryResetsSort();
    void coloursFollowDisplayedOrder();
    void emptyResultFitsTitlesPlusMargin();
    void closedResultChangesNothing();
    void widthsFromPaintedRowsOnly();
    void numbersSortAsNumbersAndChineseByPinyin();
    void rowKeyStaysHidden();

private:
    static RowSet sample()
    {
        RowSet rs;
        rs.columns = {QStringLiteral("名称"), QStringLiteral("数量"), QStringLiteral("rid")};
        rs.rows = {{QStringLiteral("小麦"), 30.0, qlonglong(1)},
                   {QStringLiteral("大豆"), 4.0, qlonglong(2)},
                   {QStringLiteral("玉米"), 100.0, qlonglong(3)}};
        return rs;
    }
    static QList<GridColumn> columns()
    {
        return {{QStringLiteral("名称"), QStringLiteral("名称")}, {QStringLiteral("数量"), QStringLiteral("数量")}};
    }
};

void TstListGrid::sortCycleAndTitleColours()
{
    ListGrid grid;
    grid.setSortable(true);
    grid.setColumns(columns());
    grid.setRows(sample());
    RowSetModel* m = grid.rowModel();
    auto titleColour = [&](int c) { return m->headerData(c, Qt::Horizontal, Qt::ForegroundRole); };
    auto titleBold = [&](int c) { return m->headerData(c, Qt::Horizontal, Qt::FontRole).value<QFont>().bold(); };

    QTest::mouseClick(grid.horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(grid.horizontalHeader()->sectionViewportPosition(1) + 5, 5));
    QCOMPARE(m->sortText(), QStringLiteral("数量 ASC"));
    QCOMPARE(titleColour(1).value<QColor>(), QColor(Qt::red));
    QVERIFY(titleBold(1));
    QVERIFY(!titleBold(0));
    QCOMPARE(m->value(0, QStringLiteral("数量")).toDouble(), 4.0);

    m->clickTitle(1);
    QCOMPARE(m->sortText(), QStringLiteral("数量 DESC"));
    QCOMPARE(titleColour(1).value<QColor>(), QColor(Qt::blue));
    QCOMPARE(m->value(0, QStringLiteral("数量")).toDouble(), 100.0);

    m->clickTitle(1);
    QCOMPARE(m->sortText(), QStringLiteral("数量 ASC"));
    QCOMPARE(titleColour(1).value<QColor>(), QColor(Qt::red));

    // Another column always starts ascending; the old title is plain again.
    m->clickTitle(0);
    QCOMPARE(m->sortText(), QStringLiteral("名称 ASC"));
    QVERIFY(!titleBold(1));
    QVERIFY(!titleColour(1).isValid());
}

void TstListGrid::newQueryResetsSort()
{
    ListGrid grid;
    grid.setSortable(true);
    grid.setColumns(columns());
    grid.setRows(sample());
    grid.rowModel()->clickTitle(1);
    grid.rowModel()->clickTitle(1);
    grid.setRows(sample());
    QCOMPARE(grid.rowModel()->sortText(), QString());
    QCOMPARE(grid.rowModel()->value(0, QStringLiteral("名称")).toString(), QStringLiteral("小麦"));
    // Title fonts stay as they were until the next click.
    QVERIFY(grid.rowModel()->headerData(1, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
    // And the next click starts ascending again.
    grid.rowModel()->clickTitle(1);
    QCOMPARE(grid.rowModel()->sortText(), QStringLiteral("数量 ASC"));
}

void TstListGrid::coloursFollowDisplayedOrder()
{
    ListGrid grid;
    grid.setColumns(columns());
    grid.setRows(sample());
    RowSetModel* m = grid.rowModel();
    auto bg = [&](int r) { return m->data(m->index(r, 0), Qt::BackgroundRole).value<QColor>(); };
    QCOMPARE(bg(0), QColor(Qt::white));
    QCOMPARE(bg(1), QColor(192, 220, 192));
    QCOMPARE(bg(2), QColor(Qt::white));
    m->clickTitle(1);  // 大豆 moves from record 2 to record 1
    QCOMPARE(m->value(0, QStringLiteral("名称")).toString(), QStringLiteral("大豆"));
    QCOMPARE(bg(0), QColor(Qt::white));
    QCOMPARE(m->value(1, QStringLiteral("名称")).toString(), QStringLiteral("小麦"));
    QCOMPARE(bg(1), QColor(192, 220, 192));
    QCOMPARE(grid.palette().color(QPalette::Highlight), QColor(128, 128, 192));
    QCOMPARE(grid.palette().color(QPalette::HighlightedText), QColor(Qt::white));
}

void TstListGrid::emptyResultFitsTitlesPlusMargin()
{
    ListGrid grid;
    grid.setColumns({{QStringLiteral("a"), QStringLiteral("很长很长的一个标题")}, {QStringLiteral("b"), QStringLiteral("短")}});
    RowSet empty;
    empty.columns = {QStringLiteral("a"), QStringLiteral("b")};
    grid.setRows(empty);
    const QFontMetrics fm(grid.horizontalHeader()->font());
    QCOMPARE(grid.columnWidth(0), 5 + fm.horizontalAdvance(QStringLiteral("很长很长的一个标题")) + 8);
    QCOMPARE(grid.columnWidth(1), 5 + fm.horizontalAdvance(QStringLiteral("短")) + 8);
}

void TstListGrid::closedResultChangesNothing()
{
    ListGrid grid;
    grid.setColumns(columns());
    grid.setColumnWidth(0, 77);
    QVERIFY(!grid.fitColumns());
    QCOMPARE(grid.columnWidth(0), 77);
}

void TstListGrid::widthsFromPaintedRowsOnly()
{
    ListGrid grid;
    grid.resize(400, 120);
    grid.setColumns({{QStringLiteral("名称"), QStringLiteral("名称")}});
    RowSet rs;
    rs.columns = {QStringLiteral("名称")};
    for (int i = 0; i < 200; ++i) rs.rows << QVariantList{QStringLiteral("短%1").arg(i)};
    rs.rows << QVariantList{QStringLiteral("一个非常非常非常非常长的名称，只在最后一行")};
    grid.setRows(rs);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    grid.grab();  // paints the visible rows only
    const int title = grid.columnWidth(0);
    const QFontMetrics fm(grid.font());
    QVERIFY(grid.recordedWidth(QStringLiteral("名称")) > 0);
    QVERIFY(grid.recordedWidth(QStringLiteral("名称")) < fm.horizontalAdvance(rs.rows.last().first().toString()));
    // Scroll the long value into view: after painting, fitting widens the column.
    grid.scrollToBottom();
    grid.grab();
    QVERIFY(grid.fitColumns());
    QVERIFY(grid.columnWidth(0) >= fm.horizontalAdvance(rs.rows.last().first().toString()) + 5);
    QVERIFY(grid.columnWidth(0) > title);
    // Widths only grow while the result stays.
    grid.scrollToTop();
    grid.grab();
    const int wide = grid.columnWidth(0);
    grid.fitColumns();
    QCOMPARE(grid.columnWidth(0), wide);
}

void TstListGrid::numbersSortAsNumbersAndChineseByPinyin()
{
    ListGrid grid;
    grid.setColumns(columns());
    grid.setRows(sample());
    RowSetModel* m = grid.rowModel();
    m->clickTitle(0);
    // dà dòu, xiǎo mài, yù mǐ
    QCOMPARE(m->value(0, QStringLiteral("名称")).toString(), QStringLiteral("大豆"));
    QCOMPARE(m->value(1, QStringLiteral("名称")).toString(), QStringLiteral("小麦"));
    QCOMPARE(m->value(2, QStringLiteral("名称")).toString(), QStringLiteral("玉米"));
    m->clickTitle(1);
    QCOMPARE(m->value(2, QStringLiteral("数量")).toDouble(), 100.0);  // not text order ("100" < "30")
}

void TstListGrid::rowKeyStaysHidden()
{
    ListGrid grid;
    grid.setRows(sample());  // no column list: every field but rid
    QCOMPARE(grid.rowModel()->columnCount(), 2);
    grid.setCurrentIndex(grid.rowModel()->index(2, 0));
    QCOMPARE(grid.currentKey(), 3);
    grid.rowModel()->clickTitle(0);
    grid.setCurrentIndex(grid.rowModel()->index(0, 0));
    QCOMPARE(grid.currentKey(), 2);  // 大豆
}

QTEST_MAIN(TstListGrid)
#include "tst_list_grid.moc"
