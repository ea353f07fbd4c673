/*
 * Tests ListGrid and its RowSetModel. The areas covered are header-click sorting and title
 * styling, alternating row colours, column-width fitting, keeping the current row across sorts and
 * reloads, paged fetching, single-row updates by key, and export to CSV and Excel. Small in-memory
 * results come from sample(), while database-backed tests fill a TestAccountSet and load it
 * through zjList with a page size. Sorting is driven either by clicking the real header through
 * clickTitle, which goes through the grid's own handling, or by calling RowSetModel::clickTitle on
 * the model. Export tests capture messages with a RecordingPrompter and take the target path from
 * setFileChooser.
 */
#include <QAction>
#include <QHeaderView>
#include <QTemporaryDir>
#include "test_main.h"

#include "data/paged_list.h"
#include "recording_prompter.h"
#include "ledger_list.h"
#include "test_db.h"
#include "widgets/list_grid.h"
#include "xlsx_reader.h"

using namespace arv;
using namespace arv::test;

namespace {

// Clicks five pixels into the column's header section, in header-viewport coordinates, so the
// click travels through QHeaderView as a user's would.
void clickTitle(ListGrid& grid, int column)
{
    QTest::mouseClick(grid.horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(grid.horizontalHeader()->sectionViewportPosition(column) + 5, 5));
}

}  // namespace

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
    void titleSortKeepsCurrentRow();
    void pagedSortKeepsCurrentRowBeyondFirstPage();
    void pagedListFetchesAsItScrolls();
    void onlyTheUserChoosesARow();
    void changedRowsTakeTheirPlace();
    void exportWritesEveryRowInShownOrder();
    void exportFromContextMenu_data();
    void exportFromContextMenu();
    void alignmentPerColumn();

private:
    // Name order, amount order and insertion order all differ across these three rows, so every
    // sort shows. The rid field carries keys 1, 2 and 3, which the tests read through currentKey.
    static RowSet sample()
    {
        RowSet rs;
        rs.columns = {QStringLiteral("名称"), QStringLiteral("数量"), QStringLiteral("rid")};
        rs.rows = {{QStringLiteral("小麦"), 30.0, qlonglong(1)},
                   {QStringLiteral("大豆"), 4.0, qlonglong(2)},
                   {QStringLiteral("玉米"), 100.0, qlonglong(3)}};
        return rs;
    }
    // Each entry gives a field name and then a title; rid is left out, so only two columns show.
    static QList<GridColumn> columns()
    {
        return {{QStringLiteral("名称"), QStringLiteral("名称")}, {QStringLiteral("数量"), QStringLiteral("数量")}};
    }
};

// On a sortable grid, clicking one title repeatedly flips that column between ascending and
// descending, and sortText reports the order as the field name plus ASC or DESC. The sorted title
// is bold, red when ascending and blue when descending.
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
    // Ascending by 数量 puts 4 first; the next click puts 100 first.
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

// setRows with a new result drops the sort, so rows come back in the given order. The title fonts
// keep their old bold state until the next click, and that click starts ascending even though the
// last order was descending.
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

// Backgrounds alternate white and green by displayed row, not by record. After sorting, 大豆 is
// white at row 0, though it was green at row 1 before.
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
    // Selection colours come from the grid's palette: a blue-grey highlight with white text.
    QCOMPARE(grid.palette().color(QPalette::Highlight), QColor(128, 128, 192));
    QCOMPARE(grid.palette().color(QPalette::HighlightedText), QColor(Qt::white));
}

// With no rows, each column is sized from its title alone: 5 pixels, plus the title's advance,
// plus 8. A title 20 pixels wide would give 33.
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

// With no result set, fitColumns returns false and leaves the hand-set width of 77 alone.
void TstListGrid::closedResultChangesNothing()
{
    ListGrid grid;
    grid.setColumns(columns());
    grid.setColumnWidth(0, 77);
    QVERIFY(!grid.fitColumns());
    QCOMPARE(grid.columnWidth(0), 77);
}

// Widths are recorded per field from the rows as they are painted, so the long last row counts
// only once it has been scrolled into view and painted. fitColumns then widens the column to at
// least that text's advance plus 5, and later fitting never narrows it while the same result is
// shown.
void TstListGrid::widthsFromPaintedRowsOnly()
{
    ListGrid grid;
    // At 120 pixels high, only a few of the 201 rows are visible.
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
    // The recorded width stays below the long value's advance, which shows the unpainted last row
    // was not measured.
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
    // Fitting again after scrolling back to the short rows keeps the wider width.
    grid.fitColumns();
    QCOMPARE(grid.columnWidth(0), wide);
}

// Clicking 名称 orders Chinese text by its pinyin reading, and clicking 数量 compares numbers, so 100
// comes last.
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

// Without setColumns every field of the result is shown except rid, and currentKey reads rid from
// the current displayed row. Row 2 is 玉米 with key 3; after sorting by name, row 0 is 大豆 with key
// 2.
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

// A header click keeps the same record current by key and selects it at its new row: 玉米, key 3,
// sits at row 2 ascending and row 0 descending. currentRowChanged fires once per click, with the
// new row.
void TstListGrid::titleSortKeepsCurrentRow()
{
    ListGrid grid;
    grid.setSortable(true);
    grid.setColumns(columns());
    grid.setRows(sample());
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QList<int> announced;
    connect(&grid, &ListGrid::currentRowChanged, this, [&](int row) { announced << row; });
    grid.setCurrentIndex(grid.rowModel()->index(2, 0));  // 玉米, 100
    // Clearing here drops the announcement of the initial choice, so only the announcements from
    // sorting are compared.
    announced.clear();
    clickTitle(grid, 1);  // 4, 30, 100
    QCOMPARE(grid.currentKey(), 3);
    QCOMPARE(grid.currentRowIndex(), 2);
    clickTitle(grid, 1);  // 100, 30, 4
    QCOMPARE(grid.currentKey(), 3);
    QCOMPARE(grid.currentRowIndex(), 0);
    QVERIFY(grid.selectionModel()->isRowSelected(0, {}));
    // The screen hears of the row once per click, at its new place.
    QCOMPARE(announced, (QList<int>{2, 0}));
}

// Thirty rows are loaded five per page. The chosen row is first unsorted, and sorting ascending by
// 类型 moves it to row 29, which means at least 30 rows are loaded to reach it. Descending brings it
// back to row 0, and only the first five rows are held.
void TstListGrid::pagedSortKeepsCurrentRowBeyondFirstPage()
{
    TestAccountSet set;
    // Twenty-nine rows share 阿 and one row has 张, so ordering by 类型 puts the 张 row at one end.
    for (int i = 0; i < 29; ++i) addRow(set.db(), QStringLiteral("阿"), i, {});
    const qint64 last = addRow(set.db(), QStringLiteral("张"), 1, {});  // first unsorted, last by 类型
    ListGrid grid;
    grid.setSortable(true);
    grid.setColumns(zjColumns());
    // The second argument sets the page size; pagedListFetchesAsItScrolls shows the first load
    // holding exactly that many rows.
    grid.setList(zjList(set.db()), 5);
    grid.resize(300, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    grid.setCurrentIndex(grid.rowModel()->index(0, 0));  // the user's choice
    QCOMPARE(grid.currentKey(), last);
    clickTitle(grid, 0);
    QCOMPARE(grid.rowModel()->sortText(), QStringLiteral("类型 ASC"));
    QCOMPARE(grid.currentKey(), last);
    QCOMPARE(grid.currentRowIndex(), 29);
    clickTitle(grid, 0);  // 张 first descending
    QCOMPARE(grid.currentKey(), last);
    QCOMPARE(grid.currentRowIndex(), 0);
    QCOMPARE(grid.rowModel()->rowCount(), 5);  // no more pages than needed
}

// Only the first 20 of 120 rows load at once. Scrolling to the bottom makes the view fetch more,
// and fetching until canFetchMore is false brings in all 120.
void TstListGrid::pagedListFetchesAsItScrolls()
{
    TestAccountSet set;
    for (int i = 0; i < 120; ++i) addRow(set.db(), QStringLiteral("其它"), i, {});
    ListGrid grid;
    grid.setColumns(zjColumns());
    grid.resize(300, 200);
    grid.setList(zjList(set.db()), 20);
    QCOMPARE(grid.rowModel()->rowCount(), 20);  // the first page at once
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    grid.scrollToBottom();
    // QTRY_VERIFY waits because the view asks for more rows through the event loop after the
    // scroll.
    QTRY_VERIFY(grid.rowModel()->rowCount() > 20);
    while (grid.rowModel()->canFetchMore({})) grid.rowModel()->fetchMore({});
    QCOMPARE(grid.rowModel()->rowCount(), 120);
    // Rows come newest first, so row 119 is the first one added, whose amount was 0.
    QCOMPARE(grid.rowModel()->value(119, QStringLiteral("金额")).toDouble(), 0.0);
}

// Loading, Tab focus and title sorts never choose a row: currentRowIndex and currentKey stay -1
// and nothing is announced. A mouse click chooses a row, and reloading keeps it by key without
// announcing it again. Deleting the chosen row leaves no choice, and Down then chooses the first
// row.
void TstListGrid::onlyTheUserChoosesARow()
{
    TestAccountSet set;
    addRow(set.db(), QStringLiteral("工资"), 10, {});
    const qint64 chosen = addRow(set.db(), QStringLiteral("化肥"), 20, {});
    addRow(set.db(), QStringLiteral("种子"), 30, {});
    ListGrid grid;
    grid.setSortable(true);
    grid.setColumns(zjColumns());
    QList<int> announced;
    connect(&grid, &ListGrid::currentRowChanged, this, [&](int row) { announced << row; });
    grid.setList(zjList(set.db()));
    grid.resize(400, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    grid.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&grid));
    // Loading, taking the focus by Tab and sorting by a title choose nothing.
    grid.clearFocus();
    grid.setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(grid.hasFocus());
    clickTitle(grid, 1);
    QCOMPARE(grid.currentRowIndex(), -1);
    QCOMPARE(grid.currentKey(), -1);
    QVERIFY(!grid.hasChosenRow());
    QVERIFY(grid.selectionModel()->selectedRows().isEmpty());
    QCOMPARE(announced, QList<int>());

    // A click chooses; a refresh (another client added a row) keeps the row by key.
    grid.setList(zjList(set.db()));  // unsorted again: newest first
    // In newest-first order the chosen 化肥 row is row 1; the click lands at the centre of its
    // visual rect.
    const QRect r = grid.visualRect(grid.rowModel()->index(1, 0));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, r.center());
    QCOMPARE(grid.currentKey(), chosen);
    QCOMPARE(announced, QList<int>{1});
    addRow(*set.secondClient(), QStringLiteral("农药"), 40, {});
    grid.setList(zjList(set.db()));
    QCOMPARE(grid.currentKey(), chosen);
    // The other client's newer row goes first, which pushes the chosen row from 1 to 2 after the
    // reload.
    QCOMPARE(grid.currentRowIndex(), 2);
    QVERIFY(grid.selectionModel()->isRowSelected(2, {}));
    QCOMPARE(announced, QList<int>{1});  // nothing announced

    // The chosen row gone: no row is chosen, none other takes its place.
    set.db().deleteRow(QStringLiteral("zj"), chosen);
    grid.setList(zjList(set.db()));
    QCOMPARE(grid.currentKey(), -1);
    QVERIFY(grid.selectionModel()->selectedRows().isEmpty());
    QCOMPARE(announced, QList<int>{1});

    // A key press chooses: Down from no row goes to the first one.
    QTest::keyClick(&grid, Qt::Key_Down);
    QVERIFY(grid.hasChosenRow());
    // Down from no row adds exactly one announcement.
    QCOMPARE(announced.size(), 2);
    // A result without keys leaves no row chosen.
    RowSet keyless;
    keyless.columns = QStringList{QStringLiteral("类型")};
    keyless.rows << QVariantList{QStringLiteral("工资")};
    grid.setRows(keyless);
    QVERIFY(!grid.hasChosenRow());
    grid.clearRows();
    QVERIFY(!grid.hasChosenRow());
    QCOMPARE(announced.size(), 2);
}

// updateKey re-reads one row by key in a model that is still paging. A new key goes where the
// current order puts it, a deleted key is removed, and the call returns true. A row that sorts
// after the fetched pages is not inserted until fetching reaches it.
void TstListGrid::changedRowsTakeTheirPlace()
{
    TestAccountSet set;
    // Twelve rows, six with 张 and six with 阿, are loaded five at a time.
    for (int i = 0; i < 12; ++i) addRow(set.db(), i % 2 ? QStringLiteral("阿") : QStringLiteral("张"), i, {});
    ListGrid grid;
    grid.setColumns(zjColumns());
    grid.setList(zjList(set.db()), 5);
    RowSetModel* m = grid.rowModel();
    const qint64 fresh = addRow(set.db(), QStringLiteral("白"), 99, {});
    QVERIFY(m->updateKey(fresh));
    // The new row joins at row 0, and rowCount grows from 5 to 6 without another fetch.
    QCOMPARE(m->key(0), fresh);  // newest first
    QCOMPARE(m->rowCount(), 6);
    const qint64 gone = m->key(2);
    set.db().deleteRow(QStringLiteral("zj"), gone);
    QVERIFY(m->updateKey(gone));
    QCOMPARE(m->rowOfKey(gone), -1);
    QCOMPARE(m->rowCount(), 5);

    // Sorted by 类型: 阿 … 白 … 张. A new 张 after the fetched rows waits for
    // its page; a new 白 goes between 阿 and 张.
    m->clickTitle(0);
    QCOMPARE(m->rowCount(), 5);  // all 阿
    const qint64 late = addRow(set.db(), QStringLiteral("张"), 7, {});
    QVERIFY(m->updateKey(late));
    QCOMPARE(m->rowOfKey(late), -1);
    QCOMPARE(m->rowCount(), 5);
    while (m->canFetchMore({})) m->fetchMore({});
    // After all pages are fetched, the late 张 row sorts after the older 张 rows, because ties go by
    // key.
    QCOMPARE(m->rowOfKey(late), m->rowCount() - 1);
    const qint64 second = addRow(set.db(), QStringLiteral("白"), 5, {});
    QVERIFY(m->updateKey(second));
    const int at = m->rowOfKey(second);
    QCOMPARE(m->key(at - 1), fresh);  // the older 白 first: ties go by key
    QCOMPARE(m->value(at - 2, QStringLiteral("类型")).toString(), QStringLiteral("阿"));
    QCOMPARE(m->value(at + 1, QStringLiteral("类型")).toString(), QStringLiteral("张"));
    // A fully fetched result is re-queried by its screen instead.
    ListGrid plain;
    plain.setRows(sample());
    // A result given by setRows is fully loaded, so updateKey returns false there.
    QVERIFY(!plain.rowModel()->updateKey(1));
}

// exportCsv writes every row in the shown order, including pages not yet fetched, with CRLF line
// ends and amounts to two decimals. Text that starts with =, + or @, or text such as "-5", gets a
// leading apostrophe, but a negative amount does not. Fields holding commas or quotes are wrapped
// in quotes, with inner quotes doubled.
void TstListGrid::exportWritesEveryRowInShownOrder()
{
    TestAccountSet set;
    // Twenty-three rows have amounts from -3 to 19, and three more hold formula-like text.
    for (int i = 0; i < 23; ++i) addRow(set.db(), QStringLiteral("其它"), i - 3, QStringLiteral("第%1行").arg(i));
    addRow(set.db(), QStringLiteral("=HYPERLINK(\"x\")"), 100, QStringLiteral("含,逗号与\"引号\""));
    addRow(set.db(), QStringLiteral("+1"), 200, QStringLiteral("-5"));
    addRow(set.db(), QStringLiteral("@me"), -300, QStringLiteral("ok"));
    ListGrid grid;
    grid.setSortable(true);
    grid.setColumns(zjColumns());
    grid.setList(zjList(set.db()), 5);
    grid.rowModel()->clickTitle(1);
    grid.rowModel()->clickTitle(1);  // 金额 descending
    QCOMPARE(grid.rowModel()->rowCount(), 5);
    // Column 2 holds 备注; it is shown for the first export and hidden for the second.
    grid.setColumnHidden(2, false);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("资金.csv"));
    QVERIFY(grid.exportCsv(path));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The file starts with the UTF-8 byte-order mark, which is stripped before the rest is
    // decoded.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    const QString text = QString::fromUtf8(bytes.mid(3));
    QVERIFY(text.endsWith(QStringLiteral("\r\n")));
    QStringList lines = text.split(QStringLiteral("\r\n"));
    // Splitting on CRLF leaves an empty piece after the final line end, which is dropped here.
    lines.removeLast();
    QCOMPARE(lines.first(), QStringLiteral("资金来源/用途,金额,备注"));
    // The titles and all 26 rows, not only the five fetched.
    QCOMPARE(lines.size(), 27);
    // Descending by 金额 puts 200 first, then 100, then 19 down to -3, and -300 last.
    QCOMPARE(lines.at(1), QStringLiteral("'+1,200.00,'-5"));
    // The apostrophe goes inside the quotes, because this value contains quotes.
    QCOMPARE(lines.at(2), QStringLiteral("\"'=HYPERLINK(\"\"x\"\")\",100.00,\"含,逗号与\"\"引号\"\"\""));
    QCOMPARE(lines.at(3), QStringLiteral("其它,19.00,第22行"));
    QCOMPARE(lines.at(25), QStringLiteral("其它,-3.00,第0行"));
    QCOMPARE(lines.at(26), QStringLiteral("'@me,-300.00,ok"));  // a negative amount is no formula

    // Hidden columns stay out.
    grid.setColumnHidden(2, true);
    QVERIFY(grid.exportCsv(path));
    f.close();
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Only the title line is read back, to confirm that the hidden column is left out.
    QCOMPARE(f.readLine(), QByteArray("\xEF\xBB\xBF") + QStringLiteral("资金来源/用途,金额\r\n").toUtf8());
}

// Each row gives the action's object name, its menu text and the suffix of the file it writes.
void TstListGrid::exportFromContextMenu_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("Excel") << QStringLiteral("exportExcel") << QStringLiteral("导出Excel…") << QStringLiteral(".xlsx");
    QTest::newRow("CSV") << QStringLiteral("exportCsv") << QStringLiteral("导出为CSV…") << QStringLiteral(".csv");
}

// Each export is a named QAction that appears in the grid's context menu through
// ActionsContextMenu. Success is reported through the prompter with the native path. A failed
// write reports one error naming the path and leaves no file, and an empty path does nothing.
void TstListGrid::exportFromContextMenu()
{
    QFETCH(QString, action);
    QFETCH(QString, text);
    QFETCH(QString, suffix);
    ListGrid grid;
    grid.setWindowTitle(QStringLiteral("作物"));
    grid.setColumns(columns());
    grid.setRows(sample());
    RecordingPrompter prompter;
    grid.setPrompter(&prompter);
    QTemporaryDir dir;
    QAction* act = grid.findChild<QAction*>(action);
    QVERIFY(act);
    QCOMPARE(act->text(), text);
    QVERIFY(grid.actions().contains(act));
    QCOMPARE(grid.contextMenuPolicy(), Qt::ActionsContextMenu);

    // The chooser returns a path without a suffix; the action adds ".xlsx" or ".csv" to it.
    grid.setFileChooser([&] { return dir.filePath(QStringLiteral("作物")); });
    act->trigger();
    const QString written = dir.filePath(QStringLiteral("作物") + suffix);
    QCOMPARE(prompter.errors, QStringList());
    QCOMPARE(prompter.informed, QStringList{QStringLiteral("已导出到文件：") + QDir::toNativeSeparators(written)});
    QVERIFY(QFile::exists(written));
    if (suffix == QLatin1String(".xlsx")) {
        // The sheet takes the window title, A1 holds the first title, and B4, the third data row,
        // holds 100 as a numeric cell.
        XlsxFile file;
        QVERIFY(file.open(written));
        const XlsxSheet& s = file.sheets().first();
        QCOMPARE(s.name, QStringLiteral("作物"));
        QCOMPARE(s.text("A1"), QStringLiteral("名称"));
        QCOMPARE(s.text("B4"), QStringLiteral("100"));
        QCOMPARE(s.cells.value("B4").type, QStringLiteral("n"));
    }

    // A file that cannot be written: an error naming it, no success message, no file.
    prompter.clear();
    grid.setFileChooser([&] { return dir.filePath(QStringLiteral("没有/这个/目录") + suffix); });
    act->trigger();
    QVERIFY(prompter.informed.isEmpty());
    QCOMPARE(prompter.errors.size(), 1);
    QVERIFY(prompter.errors.first().startsWith(QStringLiteral("无法写入文件：") +
                                               QDir::toNativeSeparators(dir.filePath(QStringLiteral("没有/这个/目录") + suffix))));
    // The directory still holds only the first export, so the failed write created nothing.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{QStringLiteral("作物") + suffix});

    // Cancelling the dialog does nothing.
    prompter.clear();
    // An empty path counts as a cancelled choice.
    grid.setFileChooser([] { return QString(); });
    act->trigger();
    QVERIFY(prompter.informed.isEmpty() && prompter.errors.isEmpty());

    // The Excel export is also a key press on the grid.
    if (suffix == QLatin1String(".xlsx")) {
        const QString byKey = dir.filePath(QStringLiteral("按键.xlsx"));
        grid.setFileChooser([&] { return byKey; });
        grid.show();
        grid.activateWindow();
        grid.setFocus();
        QVERIFY(QTest::qWaitForWindowActive(&grid));
        // Ctrl+Shift+E runs the Excel export; the grid is shown, activated and focused so the
        // shortcut reaches it.
        QTest::keyClick(&grid, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(prompter.informed, QStringList{QStringLiteral("已导出到文件：") + QDir::toNativeSeparators(byKey)});
    }
}

// A GridColumn's optional third value sets its alignment; without one, text is left-aligned and
// vertically centred.
void TstListGrid::alignmentPerColumn()
{
    ListGrid grid;
    grid.setColumns({{QStringLiteral("名称"), QStringLiteral("名称")},
                     {QStringLiteral("数量"), QStringLiteral("数量"), Qt::AlignCenter}});
    grid.setRows(sample());
    const RowSetModel* m = grid.rowModel();
    QCOMPARE(m->data(m->index(0, 0), Qt::TextAlignmentRole).toInt(), int(Qt::AlignLeft | Qt::AlignVCenter));
    QCOMPARE(m->data(m->index(1, 1), Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
}

ARV_TEST_MAIN(TstListGrid)
#include "tst_list_grid.moc"
