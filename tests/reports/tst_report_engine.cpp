// Page-model tests of the band-report engine.
#include "page_renderer.h"
#include "report_engine.h"
#include "report_text.h"
#include "sample_report.h"
#include "value_format.h"

#include "data/row_set.h"

#include <QStandardItemModel>
#include <QTemporaryDir>

#include "test_main.h"

using namespace arv::report;

namespace {

// Sums the sample amount of each id in the list, so a page footer or total can be checked against
// the rows the page actually shows; an empty list gives 0.
double sumOf(const QList<int> &ids)
{
    double s = 0;
    for (int id : ids)
        s += sample::amountOf(id);
    return s;
}

// The rows that fit on one page of the sample report; the sample is built
// around this so tests don't depend on exact font metrics.
int rowsPerFirstPage()
{
    // The count is taken from a real layout, so it follows the fonts and margins in use. It is the
    // first page's capacity only because the 200 rows run past the first page; with fewer rows it
    // would just be the row count.
    const PageModel m = layoutReport(sample::stockReport(sample::stockData(200)));
    return int(sample::idsOnPage(m.pages.first()).size());
}

// The sample report with as many rows as make exactly `pages` pages.
DataTable dataForPages(int pages)
{
    // Counts on every page after the first holding two rows more than the first page. With first =
    // 40 and pages = 3, this gives 40 + 42 + 5 = 87 rows: one full first page, one full middle
    // page and five rows on the last page. The tests check the resulting page count.
    const int first = rowsPerFirstPage();
    return sample::stockData(first + (pages - 2) * (first + 2) + 5);
}

// Rows made up as they are read, none kept: a stand-in for rows fetched from
// the engine. Records how far back a read goes behind the furthest row read.
class GeneratedRows : public RowSource {
public:
    // Holds only the row count; every value is computed from the row index when it is read.
    explicit GeneratedRows(int rows) : rows_(rows) {}
    int rowCount() const override { return rows_; }
    // Only these two column names are known; any other name gives -1.
    int columnIndex(const QString &name) const override { return name == u"编号" ? 0 : name == u"金额" ? 1 : -1; }
    // The tracking fields are mutable because RowSource::value is const, yet each read must still
    // update them.
    QVariant value(int row, int column) const override
    {
        // Reads out of range, or with a negative column, return a null QVariant and are left out
        // of the tracking.
        if (row < 0 || row >= rows_ || column < 0)
            return {};
        // A read past the furthest row moves the mark forward. A read behind it records how far
        // back it went. Row 0 is never counted, and neither is a second read of the furthest row
        // itself.
        if (row > furthest_)
            furthest_ = row;
        else if (row < furthest_ && row != 0)
            maxBack_ = std::max(maxBack_, furthest_ - row);
        // Column 0 gives the 1-based id and any other column gives the amount 0.5 * (row % 7),
        // which cycles from 0 to 3.0. For example, row 9 gives 9 % 7 = 2, so 1.0.
        return column == 0 ? QVariant(row + 1) : QVariant(0.5 * (row % 7));
    }
    // Resets only the forward mark, so a new pass over the rows does not count as going back from
    // where the earlier pass stopped. maxBack_ keeps the worst distance seen so far.
    void restart() const { furthest_ = -1; }
    int maxBack() const { return maxBack_; }

private:
    int rows_;
    mutable int furthest_ = -1;
    mutable int maxBack_ = 0;
};

// The title sum needs every row before the first page can be drawn. The page footer needs a
// per-page sum, the page number and the page count, so a streamed layout has to make a counting
// pass first.
Report generatedReport(std::shared_ptr<const RowSource> rows)
{
    Report r;
    r.caption = QStringLiteral("生成的行");
    // A sum printed before its rows, known only from the counting pass.
    r.title.add(Item::sum({0, 0, 100, 8}, QStringLiteral("金额")).prefix(QStringLiteral("总计：")));
    r.mainSection().rows = std::move(rows);
    r.mainSection().detail.add(Item::field({0, 0, 40, 6}, QStringLiteral("编号")));
    r.mainSection().detail.add(Item::field({40, 0, 40, 6}, QStringLiteral("金额")));
    r.pageFooter.add(Item::sum({0, 0, 60, 6}, QStringLiteral("金额"), Scope::Page).prefix(QStringLiteral("本页：")));
    r.pageFooter.add(Item::pageNumber({100, 0, 30, 6}));
    r.pageFooter.add(Item::pageCount({130, 0, 30, 6}));
    return r;
}

// Rows of a DataTable, counting every read.
class CountedRows : public RowSource {
public:
    // Takes its own copy of the table; every value() call, in range or not, adds one to reads.
    explicit CountedRows(DataTable table) : table_(std::move(table)) {}
    int rowCount() const override { return table_.rowCount(); }
    int columnIndex(const QString &name) const override { return table_.columnIndex(name); }
    QVariant value(int row, int column) const override
    {
        ++reads;
        return table_.value(row, column);
    }
    // Public and mutable so a test can read it, take differences before and after a call, and let
    // the const value() increase it.
    mutable qint64 reads = 0;

private:
    DataTable table_;
};

// Everything placed on a page, rectangles to a thousandth of a millimetre.
QStringList describe(const Page &page)
{
    // Each item becomes kind, band, the rectangle rounded to three decimals, text and clip flag.
    // Two pages are then compared as exact string lists, and small floating differences below a
    // thousandth of a millimetre are ignored.
    QStringList out;
    for (const PageItem &i : page.items)
        out << QStringLiteral("%1|%2|%3,%4,%5,%6|%7|%8")
                   .arg(int(i.kind))
                   .arg(int(i.band))
                   .arg(i.rect.x(), 0, 'f', 3)
                   .arg(i.rect.y(), 0, 'f', 3)
                   .arg(i.rect.width(), 0, 'f', 3)
                   .arg(i.rect.height(), 0, 'f', 3)
                   .arg(i.text)
                   .arg(i.clip);
    return out;
}

// Two sections, groups with counts and sums, running numbers by page and
// group, sums printed before their rows and a page count.
Report groupedLongReport(std::shared_ptr<const RowSource> first, std::shared_ptr<const RowSource> second)
{
    // The title sum covers the rows of both sections, and the summary count is taken over the
    // whole report.
    Report r;
    r.title.add(Item::sum({0, 0, 100, 8}, QStringLiteral("金额")).prefix(QStringLiteral("总计：")));
    r.columnHeader.add(Item::label({0, 0, 40, 6}, QStringLiteral("名称")));
    // Each pass builds a fresh Section with the same bands, so the two sections differ only in
    // their row sources.
    for (const auto &rows : {first, second}) {
        Section s;
        s.rows = rows;
        s.header.add(Item::count({0, 0, 60, 6}, Scope::Section).prefix(QStringLiteral("本段共")));
        Group g;
        g.field = QStringLiteral("类型");
        g.header.add(Item::field({0, 0, 60, 6}, QStringLiteral("类型")).prefix(QStringLiteral("类型：")));
        g.header.add(Item::count({60, 0, 40, 6}, Scope::Group).prefix(QStringLiteral("共")).append(QStringLiteral("条")));
        g.footer.add(Item::sum({0, 0, 60, 6}, QStringLiteral("金额"), Scope::Group).prefix(QStringLiteral("小计：")));
        s.groups.append(g);
        s.detail.add(Item::field({10, 0, 50, 6}, QStringLiteral("名称")).wrapped());
        s.detail.add(Item::field({60, 0, 30, 6}, QStringLiteral("金额")));
        // Two running numbers per row: one that counts within the group and one that counts within
        // the page.
        s.detail.add(Item::rowNumber({90, 0, 10, 6}, Scope::Group));
        s.detail.add(Item::rowNumber({100, 0, 10, 6}, Scope::Page));
        s.footer.add(Item::sum({0, 0, 60, 6}, QStringLiteral("金额"), Scope::Section).prefix(QStringLiteral("本段：")));
        r.sections.append(s);
    }
    r.summary.add(Item::count({0, 0, 60, 6}, Scope::Report).prefix(QStringLiteral("总条数：")));
    r.pageFooter.add(Item::sum({0, 0, 60, 6}, QStringLiteral("金额"), Scope::Page).prefix(QStringLiteral("本页：")));
    r.pageFooter.add(Item::pageNumber({100, 0, 30, 6}));
    r.pageFooter.add(Item::pageCount({130, 0, 30, 6}));
    // A fixed print time keeps layouts made at different moments identical, so whole and streamed
    // pages can be compared item by item.
    r.printedAt = QDateTime(QDate(2024, 3, 5), QTime(8, 0));
    return r;
}

// Builds rows with the columns 类型, 名称 and 金额; `seed` shifts both the group boundaries and the
// amounts, so the two sections of the long report differ.
DataTable groupedRows(int rows, int seed)
{
    DataTable t({QStringLiteral("类型"), QStringLiteral("名称"), QStringLiteral("金额")});
    for (int i = 0; i < rows; ++i) {
        // Groups of uneven length; now and then a name long enough to wrap.
        const QString type = QStringLiteral("类型%1").arg((i + seed) / (3 + (i / 40) % 17));
        // Every 23rd row (0, 23, 46, …) gets a name of thirty characters plus its index, long
        // enough to wrap in the 50 mm detail cell.
        const QString name = i % 23 == 0 ? QStringLiteral("很长的名称").repeated(6) + QString::number(i)
                                         : QStringLiteral("名称%1").arg(i);
        // The amount is 0.1 * ((7i + seed) % 13) - 0.3 and runs from -0.3 to 0.9. For example, i =
        // 1 with seed 0 gives 0.7 - 0.3 = 0.4.
        t.addRow({type, name, 0.1 * ((i * 7 + seed) % 13) - 0.3});
    }
    return t;
}

}  // namespace

// Each private slot runs as its own test case; formats_data supplies the table of rows that
// formats runs once per row.
class ReportEngineTest : public QObject {
    Q_OBJECT
private slots:
    void titleOnFirstPageOnly();
    void columnHeaderOnEveryPage();
    void pageHeaderOnEveryPageAboveTitle();
    void pageSumsAndGrandTotal();
    void pageNumberAndPageCount();
    void allRowsPrintedInOrder();
    void wrappedRemarkGrowsDetailBand();
    void wrappedRemarkPushesRowToNextPage();
    void emptyDataKeepsFixedBands();
    void emptyDataWithTitleOnlyLayout();
    void landscapeSwapsPaper();
    void groupHeadersAndFooterSums();
    void sectionsWithOwnHeadersAndSums();
    void runningNumberAndParameters();
    void imagePerRow();
    void titleFieldsComeFromFirstRow();
    void overflowingTextIsShrunkOrWrappedNeverCut();
    void bandTallerThanPageStillEnds();
    void layoutIsIndependentOfLaterDataChanges();
    void progressCanCancel();
    void streamedPagesAreTheLaidOutPages();
    void streamedRowsAreReadInOrder();
    void farPagesAreTheSameFromAnyStart();
    void cancelledPdfLeavesNoFile();
    void tablesFromQueryResultsAndModels();
    void formats_data();
    void formats();
};

void ReportEngineTest::titleOnFirstPageOnly()
{
    // Three pages let the checks tell the first page apart from every later page.
    const PageModel m = layoutReport(sample::stockReport(dataForPages(3)));
    QCOMPARE(m.pageCount(), 3);
    QCOMPARE(m.pages[0].texts(BandKind::Title),
             QStringList({QStringLiteral("生产资料库存报表"), QStringLiteral("报表生成时间：2024-03-05")}));
    // Neither later page may carry any title item.
    QVERIFY(!m.pages[1].hasBand(BandKind::Title));
    QVERIFY(!m.pages[2].hasBand(BandKind::Title));
    // The title sits at the top margin; later pages start with the column header there.
    QCOMPARE(m.pages[0].itemsOf(BandKind::Title).first().rect.top(), 10.0);
    QCOMPARE(m.pages[1].itemsOf(BandKind::ColumnHeader).first().rect.top(), 10.0);
}

void ReportEngineTest::columnHeaderOnEveryPage()
{
    // Expected headings are the sample report's column header labels, in their left-to-right
    // order.
    const PageModel m = layoutReport(sample::stockReport(dataForPages(3)));
    const QStringList headings = {QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("类型"),
                                  QStringLiteral("数量"), QStringLiteral("金额（元）"), QStringLiteral("备注")};
    for (const Page &page : m.pages) {
        QCOMPARE(page.texts(BandKind::ColumnHeader), headings);
        // Above the first detail row.
        const double headerBottom = page.itemsOf(BandKind::ColumnHeader).first().rect.bottom();
        // The small tolerance allows for floating rounding when the detail starts exactly at the
        // header's bottom edge.
        QVERIFY(page.itemsOf(BandKind::Detail).first().rect.top() >= headerBottom - 1e-9);
    }
}

void ReportEngineTest::pageHeaderOnEveryPageAboveTitle()
{
    Report r = sample::stockReport(dataForPages(3));
    // The page number item is right-aligned in its box, at 8 pt.
    r.pageHeader.add(Item::label({0, 0, 100, 5}, QStringLiteral("种植业_测试账套")).pt(8));
    r.pageHeader.add(Item::pageNumber({150, 0, 40, 5}).pt(8).right());
    const PageModel m = layoutReport(r);
    // Adding a page header takes room from the body, so the check accepts more than three pages.
    QVERIFY(m.pageCount() >= 3);
    for (int i = 0; i < m.pageCount(); ++i) {
        const Page &page = m.pages[i];
        // The page number in the header counts from 1 on each page, like the one in the footer.
        QCOMPARE(page.texts(BandKind::PageHeader),
                 QStringList({QStringLiteral("种植业_测试账套"), QStringLiteral("第%1页").arg(i + 1)}));
        // The page header takes the top margin on every page, ahead of the title on page one.
        QCOMPARE(page.itemsOf(BandKind::PageHeader).first().rect.top(), 10.0);
        const double below = page.itemsOf(BandKind::PageHeader).first().rect.bottom();
        // The band right under the page header is the title on page one and the column header
        // after that; it must start exactly at the header's bottom, with no gap.
        const BandKind next = i == 0 ? BandKind::Title : BandKind::ColumnHeader;
        QCOMPARE(page.itemsOf(next).first().rect.top(), below);
    }
}

void ReportEngineTest::pageSumsAndGrandTotal()
{
    const DataTable data = dataForPages(3);
    const PageModel m = layoutReport(sample::stockReport(data));
    double total = 0;
    for (const Page &page : m.pages) {
        const QList<int> ids = sample::idsOnPage(page);
        const QStringList footer = page.texts(BandKind::PageFooter);
        // The footer must show the sum of exactly the ids on that page, formatted as the engine
        // formats it, so a row drawn on one page but counted on another fails here.
        QVERIFY2(footer.contains(formatGeneral(sumOf(ids))), qPrintable(footer.join(u'|')));
        total += sumOf(ids);
    }
    double expected = 0;
    // Ids run from 1 to the row count, so this is the sum over all rows, independent of the
    // layout.
    for (int i = 1; i <= data.rowCount(); ++i)
        expected += sample::amountOf(i);
    // QCOMPARE on doubles compares with a relative tolerance, so summing page by page instead of
    // row by row may differ in the last bits and still pass.
    QCOMPARE(total, expected);
    const QStringList summary = m.pages.last().texts(BandKind::Summary);
    // The grand total sits only on the last page's summary band.
    QCOMPARE(summary, QStringList({QStringLiteral("合计金额（元）："), formatGeneral(expected),
                                   QStringLiteral("制表：张三")}));
}

void ReportEngineTest::pageNumberAndPageCount()
{
    const PageModel m = layoutReport(sample::stockReport(dataForPages(3)));
    QCOMPARE(m.pageCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const QStringList footer = m.pages[i].texts(BandKind::PageFooter);
        QVERIFY2(footer.contains(QStringLiteral("第%1页").arg(i + 1)), qPrintable(footer.join(u'|')));
        // The total page count is known on every page, so the count must be fixed before page one
        // is drawn.
        QVERIFY2(footer.contains(QStringLiteral("共3页")), qPrintable(footer.join(u'|')));
    }
    // The footer sits at the bottom margin.
    const PageItem *number = m.pages[1].findText(QStringLiteral("第2页"));
    QVERIFY(number);
    // On A4 portrait, the 297 mm page height minus a 10 mm bottom margin gives 287.
    QCOMPARE(number->rect.bottom(), 297.0 - 10.0);
}

void ReportEngineTest::allRowsPrintedInOrder()
{
    const DataTable data = dataForPages(3);
    const PageModel m = layoutReport(sample::stockReport(data));
    QList<int> ids;
    for (const Page &page : m.pages) {
        // Gathers ids page by page in page order, to check below that no row is lost, repeated or
        // reordered across page breaks.
        ids += sample::idsOnPage(page);
        // Nothing runs into the page footer.
        const double footerTop = page.itemsOf(BandKind::PageFooter).first().rect.top();
        for (const PageItem &item : page.itemsOf(BandKind::Detail))
            QVERIFY(item.rect.bottom() <= footerTop + 1e-9);
    }
    QCOMPARE(ids.size(), data.rowCount());
    for (int i = 0; i < ids.size(); ++i)
        QCOMPARE(ids[i], i + 1);
}

void ReportEngineTest::wrappedRemarkGrowsDetailBand()
{
    // Three rows fit on one page, so the only change in row pitch comes from the long remark.
    DataTable data = sample::stockData(3);
    const QString remark = QStringLiteral("这是一条很长的备注，").repeated(8);
    // Row index 1 is the row with id 2, so rows 1 and 3 stay plain.
    data.setValue(1, QStringLiteral("备注"), remark);
    const PageModel m = layoutReport(sample::stockReport(data));
    QCOMPARE(m.pageCount(), 1);
    const Page &page = m.pages.first();
    const PageItem *id1 = sample::idCell(page, 1);
    const PageItem *id2 = sample::idCell(page, 2);
    const PageItem *id3 = sample::idCell(page, 3);
    const PageItem *long_ = page.findText(remark);
    QVERIFY(id1 && id2 && id3 && long_);
    QVERIFY(long_->wrap);
    // plain is the pitch of an ordinary row and grown is the height of the row with id 2.
    const double plain = id2->rect.top() - id1->rect.top();
    const double grown = id3->rect.top() - id2->rect.top();
    QCOMPARE(plain, 7.0);
    // 80 characters of 8 pt in a 60 mm cell need at least three lines of about 3.3 mm.
    QVERIFY2(grown > 10.0, qPrintable(QString::number(grown)));
    // The row is exactly as tall as the wrapped remark.
    QCOMPARE(long_->rect.top(), id2->rect.top());
    QVERIFY(long_->rect.bottom() <= id3->rect.top());
    QVERIFY(id3->rect.top() - long_->rect.bottom() < 1.0);  // just the cell padding
    // The cells of the grown row are framed to the row's full height.
    int frames = 0;
    for (const PageItem &item : page.itemsOf(BandKind::Detail))
        if (item.kind == PageItem::Kind::Rect && item.rect.top() <= id2->rect.top()
            && item.rect.top() > id2->rect.top() - 1.0) {
            // Every frame rectangle of the grown row must be as tall as the whole row, not as tall
            // as its own text.
            QCOMPARE(item.rect.height(), grown);
            ++frames;
        }
    // The sample detail has six columns, each framed once.
    QCOMPARE(frames, 6);
}

void ReportEngineTest::wrappedRemarkPushesRowToNextPage()
{
    const int first = rowsPerFirstPage();
    DataTable data = sample::stockData(first + 3);
    // Index first - 1 is the row with id first, the last one that would fit on page one. Its long
    // remark makes it too tall to fit, so it moves.
    data.setValue(first - 1, QStringLiteral("备注"), QStringLiteral("很长的备注内容，").repeated(12));
    const PageModel m = layoutReport(sample::stockReport(data));
    QCOMPARE(m.pageCount(), 2);
    QList<int> firstIds = sample::idsOnPage(m.pages[0]);
    // Page one now ends one row early, at id first - 1.
    QCOMPARE(firstIds.size(), first - 1);
    QCOMPARE(firstIds.last(), first - 1);
    const QList<int> secondIds = sample::idsOnPage(m.pages[1]);
    QCOMPARE(secondIds.first(), first);
    // The second page holds ids first to first + 3, which are the four rows left of first + 3.
    QCOMPARE(secondIds.size(), 4);
    // The moved row starts right under the repeated column header.
    const PageItem *moved = sample::idCell(m.pages[1], first);
    QVERIFY(moved);
    const double headerBottom = m.pages[1].itemsOf(BandKind::ColumnHeader).first().rect.bottom();
    // The moved row may sit just under the header, with at most 1 mm of padding.
    QVERIFY(moved->rect.top() >= headerBottom && moved->rect.top() < headerBottom + 1.0);
}

void ReportEngineTest::emptyDataKeepsFixedBands()
{
    // Decided: an empty data set still prints every band that is not per row,
    // so a stock report without rows shows headings, summary and footer.
    const PageModel m = layoutReport(sample::stockReport(sample::stockData(0)));
    // Even with no rows, the layout still produces one page.
    QCOMPARE(m.pageCount(), 1);
    const Page &page = m.pages.first();
    QVERIFY(page.hasBand(BandKind::Title));
    QVERIFY(page.hasBand(BandKind::ColumnHeader));
    QVERIFY(!page.hasBand(BandKind::Detail));
    // The sum over no rows is formatted as "0".
    QCOMPARE(page.texts(BandKind::Summary),
             QStringList({QStringLiteral("合计金额（元）："), QStringLiteral("0"), QStringLiteral("制表：张三")}));
    QVERIFY(page.texts(BandKind::PageFooter).contains(QStringLiteral("共1页")));
    QVERIFY(page.texts(BandKind::PageFooter).contains(QStringLiteral("第1页")));
}

void ReportEngineTest::emptyDataWithTitleOnlyLayout()
{
    // A list print-out made of a title band and one block per row.
    Report r;
    // The title is 22 pt, bold, underlined and centred across the 190 mm body.
    r.title.add(Item::label({0, 0, 190, 12}, QStringLiteral("人事档案信息")).pt(22).bold().underline().center());
    r.title.add(Item::parameter({0, 14, 120, 6}, QStringLiteral("range")).prefix(QStringLiteral("报表范围：")));
    r.setParameter(QStringLiteral("range"), QStringLiteral("所有人员类型的 所有部门人员"));
    Section &s = r.mainSection();
    // The table has a column but no rows, so the 30 mm detail block is never emitted.
    s.data = DataTable({QStringLiteral("姓名")});
    s.detail.height = 30;
    s.detail.add(Item::label({0, 0, 20, 6}, QStringLiteral("编号")).bold());
    s.detail.add(Item::rowNumber({0, 7, 20, 6}));
    s.detail.add(Item::field({30, 7, 40, 6}, QStringLiteral("姓名")));
    // The horizontal rule stretches with the detail band but, as detail, never prints here.
    s.detail.add(Item::hline(30, 0, 190).stretched());
    const PageModel m = layoutReport(r);
    QCOMPARE(m.pageCount(), 1);
    // Only the title's two texts appear; the parameter is filled with its value after the prefix.
    QCOMPARE(m.pages[0].texts(), QStringList({QStringLiteral("人事档案信息"),
                                              QStringLiteral("报表范围：所有人员类型的 所有部门人员")}));
    // Every item on the page, frames and lines included, belongs to the title band.
    for (const PageItem &item : m.pages[0].items)
        QCOMPARE(item.band, BandKind::Title);
}

void ReportEngineTest::landscapeSwapsPaper()
{
    // 120 rows are enough for the shorter landscape body to need more pages than portrait.
    const DataTable data = sample::stockData(120);
    const PageModel portrait = layoutReport(sample::stockReport(data, Orientation::Portrait));
    const PageModel landscape = layoutReport(sample::stockReport(data, Orientation::Landscape));
    // The paper size swaps width and height for landscape.
    QCOMPARE(portrait.paperSizeMm, QSizeF(210, 297));
    QCOMPARE(landscape.paperSizeMm, QSizeF(297, 210));
    QCOMPARE(landscape.orientation, Orientation::Landscape);
    QVERIFY(landscape.pageCount() > portrait.pageCount());
    // The title spans the wider body; the footer sits at the shorter page's bottom margin.
    const PageItem *title = landscape.pages[0].findText(QStringLiteral("生产资料库存报表"));
    QVERIFY(title);
    // The title spans the landscape body: 297 mm less two 10 mm margins gives 277.
    QCOMPARE(title->rect.width(), 277.0);
    const PageItem *number = landscape.pages[0].findText(QStringLiteral("第1页"));
    QVERIFY(number);
    // The bottom is 210 - 10 = 200 and the right edge is 297 - 10 = 287. The right-aligned page
    // number ends at the right margin.
    QCOMPARE(number->rect.bottom(), 200.0);
    QCOMPARE(number->rect.right(), 287.0);
    for (const Page &page : landscape.pages)
        for (const PageItem &item : page.items)
            QVERIFY(item.rect.bottom() <= 200.0 + 1e-9);
}

void ReportEngineTest::groupHeadersAndFooterSums()
{
    Report r;
    Section &s = r.mainSection();
    // The rows are already ordered by 类型, so each type forms one group of adjacent rows.
    s.data = DataTable({QStringLiteral("类型"), QStringLiteral("名称"), QStringLiteral("金额")});
    s.data.addRow({QStringLiteral("化肥"), QStringLiteral("尿素"), 10.5});
    s.data.addRow({QStringLiteral("化肥"), QStringLiteral("磷肥"), 4.25});
    s.data.addRow({QStringLiteral("农药"), QStringLiteral("杀虫剂"), 7});
    s.data.addRow({QStringLiteral("种子"), QStringLiteral("玉米种"), 1.1});
    s.data.addRow({QStringLiteral("种子"), QStringLiteral("水稻种"), 2.2});
    Group g;
    g.field = QStringLiteral("类型");
    g.header.add(Item::field({0, 0, 60, 6}, QStringLiteral("类型")).prefix(QStringLiteral("类型：")).bold());
    // The group count must be known in the group header, before the group's rows are laid out.
    g.header.add(Item::count({60, 0, 40, 6}, Scope::Group).prefix(QStringLiteral("共")).append(QStringLiteral("条")));
    g.footer.add(Item::sum({0, 0, 60, 6}, QStringLiteral("金额"), Scope::Group).prefix(QStringLiteral("小计：")));
    s.groups.append(g);
    s.detail.add(Item::field({10, 0, 50, 6}, QStringLiteral("名称")));
    s.detail.add(Item::rowNumber({60, 0, 10, 6}, Scope::Group));
    // The summary sum covers every row, across all groups.
    r.summary.add(Item::sum({0, 0, 60, 6}, QStringLiteral("金额")).prefix(QStringLiteral("总计：")));
    const PageModel m = layoutReport(r);
    QCOMPARE(m.pageCount(), 1);
    // The row number restarts at 1 in each group. The subtotals are 10.5 + 4.25 = 14.75, 7 and 1.1
    // + 2.2 = 3.3, and 14.75 + 7 + 3.3 = 25.05. Each sum is formatted without binary noise.
    QCOMPARE(m.pages[0].texts(), QStringList({
        QStringLiteral("类型：化肥"), QStringLiteral("共2条"), QStringLiteral("尿素"), QStringLiteral("1"),
        QStringLiteral("磷肥"), QStringLiteral("2"), QStringLiteral("小计：14.75"),
        QStringLiteral("类型：农药"), QStringLiteral("共1条"), QStringLiteral("杀虫剂"), QStringLiteral("1"),
        QStringLiteral("小计：7"),
        QStringLiteral("类型：种子"), QStringLiteral("共2条"), QStringLiteral("玉米种"), QStringLiteral("1"),
        QStringLiteral("水稻种"), QStringLiteral("2"), QStringLiteral("小计：3.3"),
        QStringLiteral("总计：25.05"),
    }));
}

void ReportEngineTest::sectionsWithOwnHeadersAndSums()
{
    // Income lines, then expense lines, each under its own headings.
    Report r;
    // The second section has no rows, to show that its header and footer still print.
    for (const auto &[heading, rows] : {std::pair{QStringLiteral("[收入类型]"), QList<double>{100, 50}},
                                        std::pair{QStringLiteral("[支出类型]"), QList<double>{}}}) {
        Section s;
        s.data = DataTable({QStringLiteral("类型"), QStringLiteral("金额")});
        for (double v : rows)
            s.data.addRow({QStringLiteral("销售"), v});
        s.header.add(Item::label({0, 0, 40, 6}, heading));
        s.detail.add(Item::field({0, 0, 40, 6}, QStringLiteral("金额")));
        s.footer.add(Item::sum({0, 0, 40, 6}, QStringLiteral("金额"), Scope::Section).prefix(QStringLiteral("小计")));
        r.sections.append(s);
    }
    r.summary.add(Item::sum({0, 0, 40, 6}, QStringLiteral("金额")).prefix(QStringLiteral("合计")));
    const PageModel m = layoutReport(r);
    // The empty section prints its heading and a subtotal of 0 but no detail; the report total is
    // 100 + 50 = 150.
    QCOMPARE(m.pages[0].texts(), QStringList({QStringLiteral("[收入类型]"), QStringLiteral("100"), QStringLiteral("50"),
                                              QStringLiteral("小计150"), QStringLiteral("[支出类型]"),
                                              QStringLiteral("小计0"), QStringLiteral("合计150")}));
}

void ReportEngineTest::runningNumberAndParameters()
{
    Report r;
    r.setUserName(QStringLiteral("李四"));
    r.setData(sample::stockData(3));
    // With no scope given, the row number counts through the section.
    r.mainSection().detail.add(Item::rowNumber({0, 0, 10, 6}));
    r.summary.add(Item::userName({0, 0, 60, 6}).prefix(QStringLiteral("制单人：")));
    // With no scope given, the count covers all three rows.
    r.summary.add(Item::count({60, 0, 60, 6}).prefix(QStringLiteral("共")).append(QStringLiteral("条")));
    // The date-time item prints printedAt as date and time with seconds.
    r.summary.add(Item::dateTime({120, 0, 60, 6}));
    r.printedAt = QDateTime(QDate(2020, 3, 6), QTime(8, 5, 9));
    const PageModel m = layoutReport(r);
    QCOMPARE(m.pages[0].texts(), QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                              QStringLiteral("制单人：李四"), QStringLiteral("共3条"),
                                              QStringLiteral("2020-03-06 08:05:09")}));
    // A second layout numbers from 1 again.
    QCOMPARE(layoutReport(r).pages[0].texts().first(), QStringLiteral("1"));
}

void ReportEngineTest::imagePerRow()
{
    // The two images differ in size and colour, so each can be matched to its row.
    QImage a(21, 21, QImage::Format_RGB32);
    a.fill(Qt::black);
    QImage b(10, 20, QImage::Format_RGB32);
    b.fill(Qt::red);
    Report r;
    Section &s = r.mainSection();
    s.data = DataTable({QStringLiteral("名称"), QStringLiteral("二维码")});
    s.data.addRow({QStringLiteral("苹果"), a});
    // The row stays in the layout and its name still prints, but the picture slot yields no image
    // item.
    s.data.addRow({QStringLiteral("梨"), QVariant()});  // no picture: nothing drawn, row still printed
    s.data.addRow({QStringLiteral("桃"), b});
    s.detail.add(Item::field({0, 0, 40, 30}, QStringLiteral("名称")));
    s.detail.add(Item::pictureField({50, 0, 30, 30}, QStringLiteral("二维码")));
    const PageModel m = layoutReport(r);
    QList<PageItem> images;
    for (const PageItem &item : m.pages[0].items)
        if (item.kind == PageItem::Kind::Image)
            images.append(item);
    // Only the two rows with a picture produce an image item.
    QCOMPARE(images.size(), 2);
    QCOMPARE(images[0].image, a);
    // The x value is the 10 mm left margin plus the 50 mm cell offset; the y value is the 10 mm
    // top margin.
    QCOMPARE(images[0].rect, QRectF(60, 10, 30, 30));
    QCOMPARE(images[1].image, b);
    // The third row starts two 30 mm rows lower: 10 + 2 × 30 = 70.
    QCOMPARE(images[1].rect, QRectF(60, 70, 30, 30));
    // The 10 × 20 picture keeps its proportions in the square box and is not stretched.
    QVERIFY(images[1].keepAspect);
}

void ReportEngineTest::titleFieldsComeFromFirstRow()
{
    Report r;
    r.setData(sample::stockData(3));
    // A field outside the detail band takes its value from a row: in the title, the first row.
    r.title.add(Item::field({0, 0, 60, 6}, QStringLiteral("名称")).prefix(QStringLiteral("首行：")));
    r.summary.add(Item::field({0, 0, 60, 6}, QStringLiteral("名称")).prefix(QStringLiteral("末行：")));
    const PageModel m = layoutReport(r);
    // The summary field shows the third and last row's name, so the summary reads the last row.
    QCOMPARE(m.pages[0].texts(), QStringList({QStringLiteral("首行：复合肥1号"), QStringLiteral("末行：复合肥3号")}));
}

void ReportEngineTest::overflowingTextIsShrunkOrWrappedNeverCut()
{
    Report r;
    // Four boxes cover four cases: far too long, short, a little too long, and room for two lines.
    r.title.add(Item::label({0, 0, 10, 6}, QStringLiteral("很长很长很长很长的文字")));
    r.title.add(Item::label({0, 10, 100, 6}, QStringLiteral("短")));
    r.title.add(Item::label({0, 20, 30, 6}, QStringLiteral("丰收农资有限公司丰收")));
    r.title.add(Item::label({0, 30, 30, 12}, QStringLiteral("山东省寿光市洛城街道东斟灌村")));
    // A fixed title height, so the title cannot grow to fit its texts.
    r.title.height = 45;
    Section &sec = r.mainSection();
    sec.data = DataTable({QStringLiteral("备注")});
    // Sixty characters do not fit a 20 mm cell on one line, so the framed cell has to wrap.
    sec.data.addRow({QString(60, QChar(u'备'))});
    sec.data.addRow({QStringLiteral("短")});
    sec.detail.add(Item::field({0, 0, 20, 8}, QStringLiteral("备注")).framed());
    sec.detail.height = 8;
    const PageModel m = layoutReport(r);
    const Page &p = m.pages[0];
    for (const PageItem &item : p.items)
        QVERIFY2(!item.clip, qPrintable(item.text));
    // Too long for its box even when small and wrapped, and the title cannot grow for it: one small line.
    const PageItem *tiny = p.findText(QStringLiteral("很长很长很长很长的文字"));
    // When even the smallest wrapped size does not fit, the text goes on one line below
    // kSmallestTextPt.
    QVERIFY(tiny->font.pointSize < kSmallestTextPt && !tiny->wrap);
    // The short text keeps the 10 pt default size.
    QCOMPARE(p.findText(QStringLiteral("短"))->font.pointSize, 10.0);
    // A little too long: smaller on one line.
    const PageItem *smaller = p.findText(QStringLiteral("丰收农资有限公司丰收"));
    QVERIFY(smaller->font.pointSize < 10 && smaller->font.pointSize >= kSmallestTextPt && !smaller->wrap);
    // Room for two lines: wrapped in the box.
    const PageItem *wrapped = p.findText(QStringLiteral("山东省寿光市洛城街道东斟灌村"));
    QVERIFY(wrapped->wrap && wrapped->font.pointSize >= kSmallestTextPt);
    // Wrapped title text stays inside its 12 mm box, because the title band does not grow.
    QVERIFY(wrapped->rect.height() <= 12.0 + 1e-6);
    // A framed cell grows its band to hold a long value wrapped; the next row starts below it.
    const PageItem *cell = p.findText(QString(60, QChar(u'备')));
    QVERIFY(cell->wrap && cell->font.pointSize >= kSmallestTextPt);
    QVERIFY(p.findText(QStringLiteral("短")) != nullptr);
    const QList<PageItem> detail = p.itemsOf(BandKind::Detail);
    const auto row2 = std::find_if(detail.begin(), detail.end(), [](const PageItem &i) { return i.text == QStringLiteral("短"); });
    QVERIFY(row2 != detail.end());
    // The second detail row starts at or below the bottom of the grown first cell.
    QVERIFY(row2->rect.top() >= cell->rect.bottom() - 1e-6);
}

void ReportEngineTest::bandTallerThanPageStillEnds()
{
    Report r;
    r.setData(sample::stockData(3));
    // A 400 mm item is taller than any page body; each row still gets placed, one per page, and
    // the layout ends.
    r.mainSection().detail.add(Item::field({0, 0, 20, 400}, QStringLiteral("编号")));
    const PageModel m = layoutReport(r);
    QCOMPARE(m.pageCount(), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(m.pages[i].texts(), QStringList(QString::number(i + 1)));
}

void ReportEngineTest::layoutIsIndependentOfLaterDataChanges()
{
    DataTable data = sample::stockData(2);
    Report r = sample::stockReport(data);
    // The copy is taken before either change. Changing the original table or the report's own
    // table afterwards must not reach it.
    const Report copy = r;
    data.setValue(0, QStringLiteral("名称"), QStringLiteral("改过了"));
    r.mainSection().data.setValue(0, QStringLiteral("名称"), QStringLiteral("也改了"));
    // Laying out the copy must show the original name.
    const PageModel m = layoutReport(copy);
    QVERIFY(m.pages[0].containsText(QStringLiteral("复合肥1号")));
    QVERIFY(!m.pages[0].containsText(QStringLiteral("改过了")));
    QVERIFY(!m.pages[0].containsText(QStringLiteral("也改了")));
}

void ReportEngineTest::progressCanCancel()
{
    const Report r = sample::stockReport(dataForPages(3));
    QList<int> seen;
    // The callback returns true on its first call and false on its second, which cancels the
    // layout.
    auto result = layoutReport(r, [&seen](int done, int total) {
        seen.append(done);
        return total > 0 && seen.size() < 2;
    });
    // A cancelled layout gives no result, and the callback is not called again after the false.
    QVERIFY(!result.has_value());
    QCOMPARE(seen.size(), 2);
    int calls = 0;
    int lastDone = 0;
    result = layoutReport(r, [&](int done, int) { ++calls; lastDone = done; return true; });
    QVERIFY(result.has_value());
    // With this data, a full layout calls back three times. The last call reports every row of the
    // report as done.
    QCOMPARE(calls, 3);
    QCOMPARE(lastDone, r.rowCount());
}

// Pages laid out on demand, from any page, are the pages of the whole layout.
void ReportEngineTest::streamedPagesAreTheLaidOutPages()
{
    // With five pages, the checks can ask for middle and end pages in any order.
    const Report r = sample::stockReport(dataForPages(5));
    const PageModel whole = layoutReport(r);
    const std::optional<StreamedReport> streamed = StreamedReport::prepare(r);
    QVERIFY(streamed);
    QCOMPARE(streamed->pageCount(), 5);
    QCOMPARE(streamed->caption(), whole.caption);
    // Pages asked for out of order (3, 0, 4, 1) must match the whole layout text for text.
    for (int i : {3, 0, 4, 1})
        QCOMPARE(streamed->page(i).texts(), whole.pages[i].texts());
    QList<int> handed;
    // The range is inclusive: 2 to 3 hands over two pages, in order, with their indices. A
    // callback returning false would make forEachPage return false.
    QVERIFY(streamed->forEachPage(2, 3, [&](const Page &page, int index) {
        handed << index;
        return page.texts() == whole.pages[index].texts();
    }));
    QCOMPARE(handed, (QList<int>{2, 3}));
    // An index past the last page gives an empty page.
    QVERIFY(streamed->page(5).items.isEmpty());
}

// A source that fetches as it goes is read forward: a group footer may look
// one row back, nothing further.
void ReportEngineTest::streamedRowsAreReadInOrder()
{
    // 3000 rows spread over more than 50 pages, so reading far back would show in maxBack.
    auto rows = std::make_shared<GeneratedRows>(3000);
    const std::optional<StreamedReport> streamed = StreamedReport::prepare(generatedReport(rows));
    QVERIFY(streamed);
    QVERIFY(streamed->pageCount() > 50);
    double total = 0;
    // The same amount formula as GeneratedRows::value, summed independently of the engine.
    for (int i = 0; i < 3000; ++i)
        total += 0.5 * (i % 7);
    // prepare has already read every row. Resetting the forward mark keeps the page pass from
    // looking like a jump back to row 0.
    rows->restart();
    int pages = 0;
    double pageSums = 0;
    QVERIFY(streamed->forEachPage(0, streamed->pageCount() - 1, [&](const Page &page, int index) {
        // The first page's title total needs all 3000 rows; it must match the sum computed here.
        if (index == 0 && !page.containsText(QStringLiteral("总计：") + formatGeneral(total)))
            return false;
        // Every page must show the same total page count.
        if (!page.containsText(QStringLiteral("共%1页").arg(streamed->pageCount())))
            return false;
        for (const QString &t : page.texts(BandKind::PageFooter))
            if (t.startsWith(u"本页："))
                pageSums += t.mid(3).toDouble();
        ++pages;
        return true;
    }));
    QCOMPARE(pages, streamed->pageCount());
    // The page sums together must give the whole total, with no row counted on two pages.
    QCOMPARE(pageSums, total);
    // A read may go back at most one row behind the furthest row read.
    QVERIFY2(rows->maxBack() <= 1, qPrintable(QString::number(rows->maxBack())));
}

// A far page laid out from a kept checkpoint is the page laid out from the
// first row, and costs about the checkpoint distance, not every page before it.
void ReportEngineTest::farPagesAreTheSameFromAnyStart()
{
    // Two counted sources let the test measure how many row reads each request costs.
    auto first = std::make_shared<CountedRows>(groupedRows(2400, 0));
    auto second = std::make_shared<CountedRows>(groupedRows(900, 5));
    const Report r = groupedLongReport(first, second);
    const PageModel whole = layoutReport(r);
    // Over 100 pages makes the gap between near and far pages large enough to measure.
    QVERIFY(whole.pageCount() > 100);
    const std::optional<StreamedReport> streamed = StreamedReport::prepare(r);
    QVERIFY(streamed);
    QCOMPARE(streamed->pageCount(), whole.pageCount());
    // Every page alone, far ones first, then in pieces.
    for (int i = whole.pageCount() - 1; i >= 0; --i)
        QCOMPARE(describe(streamed->page(i)), describe(whole.pages[i]));
    QList<int> seen;
    QVERIFY(streamed->forEachPage(57, 83, [&](const Page &page, int index) {
        seen << index;
        return describe(page) == describe(whole.pages[index]);
    }));
    // An inclusive range from 57 to 83 hands over 83 - 57 + 1 = 27 pages.
    QCOMPARE(seen.size(), 27);

    // Reads before the full pass are left out of its cost.
    const qint64 before = first->reads + second->reads;
    QVERIFY(streamed->forEachPage(0, whole.pageCount() - 1, [](const Page &, int) { return true; }));
    const qint64 allPages = first->reads + second->reads - before;
    const qint64 start = first->reads + second->reads;
    const Page last = streamed->page(whole.pageCount() - 1);
    const qint64 lastPage = first->reads + second->reads - start;
    // The last page alone must cost under a third of a full pass, so it starts from a kept point
    // near it rather than from row 0.
    QVERIFY2(lastPage * 3 < allPages, qPrintable(QStringLiteral("%1 of %2 reads").arg(lastPage).arg(allPages)));
}

void ReportEngineTest::cancelledPdfLeavesNoFile()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    const std::optional<StreamedReport> streamed =
        StreamedReport::prepare(generatedReport(std::make_shared<GeneratedRows>(2000)));
    QVERIFY(streamed);
    // The callback returns false once done reaches 3, which cancels the write.
    QVERIFY(!writePdf(*streamed, pdf, [](int done, int) { return done < 3; }));
    // A cancelled write must not leave a partial file behind.
    QVERIFY(!QFile::exists(pdf));
    int last = 0;
    QVERIFY(writePdf(*streamed, pdf, [&last](int done, int) { last = done; return true; }));
    // Here done counts pages, so the last call reports the page count.
    QCOMPARE(last, streamed->pageCount());
    QVERIFY(QFileInfo(pdf).size() > 0);
}

void ReportEngineTest::tablesFromQueryResultsAndModels()
{
    arv::RowSet rows;
    rows.columns = {QStringLiteral("类型"), QStringLiteral("金额"), QStringLiteral("rid")};
    // Each row gives values in the order of the columns, with rid as the third value.
    rows.rows = {{QStringLiteral("销售"), 100.0, 1}, {QStringLiteral("工资"), -40.0, 2}};
    // With no column list, the table takes every column in the result's order.
    const DataTable all = DataTable::fromRowSet(rows);
    QCOMPARE(all.columns(), rows.columns);
    QCOMPARE(all.value(1, QStringLiteral("金额")), QVariant(-40.0));
    // Picked columns, the row key left out; a column the result lacks stays null.
    const DataTable picked = DataTable::fromRowSet(rows, {QStringLiteral("金额"), QStringLiteral("类型"),
                                                          QStringLiteral("备注")});
    QCOMPARE(picked.columns(), QStringList({QStringLiteral("金额"), QStringLiteral("类型"), QStringLiteral("备注")}));
    // Column 1 of the picked table is 类型, so by index it reads the first row's type.
    QCOMPARE(picked.value(0, 1), QVariant(QStringLiteral("销售")));
    QVERIFY(picked.value(0, QStringLiteral("备注")).isNull());
    QCOMPARE(picked.columnIndex(QStringLiteral("rid")), -1);

    // Only two of the four cells are set; the check reads back only those two.
    QStandardItemModel model(2, 2);
    model.setHorizontalHeaderLabels({QStringLiteral("姓名"), QStringLiteral("部门")});
    model.setItem(0, 0, new QStandardItem(QStringLiteral("张三")));
    model.setItem(1, 1, new QStandardItem(QStringLiteral("财务部")));
    // Column names come from the model's horizontal header labels.
    const DataTable fromView = DataTable::fromModel(model);
    QCOMPARE(fromView.columns(), QStringList({QStringLiteral("姓名"), QStringLiteral("部门")}));
    QCOMPARE(fromView.rowCount(), 2);
    QCOMPARE(fromView.value(0, QStringLiteral("姓名")).toString(), QStringLiteral("张三"));
    QCOMPARE(fromView.value(1, QStringLiteral("部门")).toString(), QStringLiteral("财务部"));
    // Rows keep their own size whatever was added.
    DataTable t({QStringLiteral("a"), QStringLiteral("b")});
    // A short row: its missing second value reads as null.
    t.addRow({1});
    t.addRow({1, 2, 3});
    QVERIFY(t.value(0, 1).isNull());
    // A third value beyond the two columns cannot be read: index 2 gives an invalid QVariant.
    QVERIFY(!t.value(1, 2).isValid());
}

void ReportEngineTest::formats_data()
{
    // The format is stored as int, so the enum can go through the test data table, and it is cast
    // back in formats.
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("text");
    const int autoF = int(ValueFormat::Auto), general = int(ValueFormat::General), fixed = int(ValueFormat::Fixed2),
              date = int(ValueFormat::Date), dateTime = int(ValueFormat::DateTime);
    QTest::newRow("integer") << QVariant(105) << autoF << "105";
    QTest::newRow("no trailing zeros") << QVariant(12.50) << autoF << "12.5";
    // 0.1 + 0.2 is a hair above 0.3 in binary doubles; Auto rounds the noise away.
    QTest::newRow("binary noise") << QVariant(0.1 + 0.2) << autoF << "0.3";
    // The value is rounded to 15 significant digits: 1234567.12345679.
    QTest::newRow("15 digits") << QVariant(1234567.123456789) << autoF << "1234567.12345679";
    QTest::newRow("negative") << QVariant(-6000.0) << autoF << "-6000";
    QTest::newRow("small") << QVariant(0.00001) << autoF << "0.00001";
    // Auto leaves text as written; General below reads the same text as a number.
    QTest::newRow("text stays") << QVariant(QStringLiteral("12.50")) << autoF << "12.50";
    QTest::newRow("general text") << QVariant(QStringLiteral("12.50")) << general << "12.5";
    // Text that does not parse as a number stays as it was under General.
    QTest::newRow("general not a number") << QVariant(QStringLiteral("1.2.3")) << general << "1.2.3";
    QTest::newRow("general word") << QVariant(QStringLiteral("已结算")) << general << "已结算";
    QTest::newRow("null") << QVariant() << general << "";
    QTest::newRow("fixed") << QVariant(1000.0) << fixed << "1000.00";
    // Fixed2 rounds to two decimals: 0.004 gives 0.00 and 9.999 carries to 10.00.
    QTest::newRow("fixed small") << QVariant(0.004) << fixed << "0.00";
    QTest::newRow("fixed carry") << QVariant(9.999) << fixed << "10.00";
    // A fifteen-digit whole number keeps all its digits under Fixed2.
    QTest::newRow("fixed large") << QVariant(123456789012345.0) << fixed << "123456789012345.00";
    QTest::newRow("date") << QVariant(QDate(2024, 1, 7)) << autoF << "2024-01-07";
    QTest::newRow("date time") << QVariant(QDateTime(QDate(2024, 1, 7), QTime(13, 4, 5))) << autoF
                               << "2024-01-07 13:04:05";
    // As the grids show stored values: a midnight time stamp is a date.
    QTest::newRow("midnight stamp") << QVariant(QStringLiteral("2024-01-07 00:00:00")) << autoF << "2024-01-07";
    QTest::newRow("whole number") << QVariant(qlonglong(42)) << autoF << "42";
    // The expected text comes from formatGeneral itself, so this row checks only that Auto uses it
    // for large doubles.
    QTest::newRow("large") << QVariant(1e20) << autoF << arv::formatGeneral(1e20);
    QTest::newRow("date of stamp text") << QVariant(QStringLiteral("2024-01-07 13:04:05")) << date << "2024-01-07";
    // A date shown as DateTime gets a midnight time.
    QTest::newRow("stamp of date") << QVariant(QDate(2024, 1, 7)) << dateTime << "2024-01-07 00:00:00";
    // Money: two decimals of the whole fen.
    const int money = int(ValueFormat::Money);
    QTest::newRow("money") << QVariant(9870434.5) << money << "9870434.50";
    // Money rounds to whole fen first, so the tiny excess is removed before the two decimals.
    QTest::newRow("money noise") << QVariant(9870434.50000002) << money << "9870434.50";
    QTest::newRow("money fen") << QVariant(0.1 + 0.2) << money << "0.30";
    QTest::newRow("money negative") << QVariant(-12.5) << money << "-12.50";
    QTest::newRow("money zero") << QVariant(0.0) << money << "0.00";
}

void ReportEngineTest::formats()
{
    QFETCH(QVariant, value);
    QFETCH(int, format);
    QFETCH(QString, text);
    // Each data row's value is formatted with its format and compared with the expected text.
    QCOMPARE(formatValue(value, ValueFormat(format)), text);
}

ARV_TEST_MAIN(ReportEngineTest)
#include "tst_report_engine.moc"
