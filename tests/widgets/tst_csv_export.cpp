/*
 * Tests ListGrid::exportTo for CSV and xlsx files. An export must hold the whole list as filtered
 * and sorted, in the columns' shown order with their titles. Values must be written as stored,
 * with money and dates typed in xlsx. The progress callback receives done and total counts and
 * cancels the export by returning false, after which no file may be left behind. CSV files are
 * read back after checking the UTF-8 BOM, and xlsx files through XlsxFile. Each test builds its
 * own account set and fills the zj table, using the ledger helpers for the query and columns.
 */
#include <QHeaderView>
#include <QTemporaryDir>
#include "test_main.h"

#include "data/db.h"
#include "data/money.h"
#include "data/paged_list.h"
#include "data/values.h"
#include "ledger_list.h"
#include "test_db.h"
#include "widgets/list_grid.h"
#include "xlsx_reader.h"

using namespace arv;
using namespace arv::test;

namespace {

// Reads CSV back (RFC 4180: quoted fields with doubled quotes, line breaks
// inside quotes, records ending in CRLF).
QList<QStringList> parseCsv(const QString& text)
{
    // A small state machine. A quote starts quoted mode; inside it a doubled quote adds one quote
    // and a single quote ends the mode. Outside quotes, a comma ends the field and CR LF ends the
    // record, while a lone CR or LF stays in the field. Records are only added at CR LF, so the
    // record count checked later also requires the last record to end in CR LF. Example: a,"b""c"
    // followed by CR LF reads as ["a", "b\"c"].
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            record << field;
            field.clear();
        } else if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            record << field;
            records << record;
            record.clear();
            field.clear();
            ++i;
        } else {
            field += c;
        }
    }
    return records;
}

}  // namespace

class TstCsvExport : public QObject {
    Q_OBJECT
private slots:
    void init() { ARV_REQUIRE_ENGINE(); }
    void sortedExportHasEveryRowOnce_data();
    void sortedExportHasEveryRowOnce();
    void cancelledSortedExportLeavesNoFile();
    void exportExcelAsShown();
    void cancelledExportLeavesNoFile();
};

void TstCsvExport::sortedExportHasEveryRowOnce_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("CSV") << QStringLiteral("资金.csv");
    QTest::newRow("Excel") << QStringLiteral("资金.xlsx");
}

// An export of a list sorted by a title click, larger than one chunk of the
// streamed read: every row once, in the shown order, each value as stored
// (commas, quotes, line breaks, Chinese text, empty values).
void TstCsvExport::sortedExportHasEveryRowOnce()
{
    QFETCH(QString, file);
    TestAccountSet set;
    Db& db = set.db();
    // Eight type values cycled by i % 8, including a null and texts with a comma, quotes, LF and
    // CR LF. Every 11th amount is null.
    const QList<QVariant> types{QStringLiteral("张三"), QStringLiteral("阿"), QStringLiteral("含,逗号"),
                                QStringLiteral("说\"你好\""), QStringLiteral("两\n行"), QVariant(),
                                QStringLiteral("白菜\r\n回车"), QStringLiteral("资金")};
    constexpr int kRows = 4321;
    db.transaction([&] {
        for (int i = 0; i < kRows; ++i)
            db.exec(QStringLiteral("INSERT INTO zj (类型, 金额, 备注) VALUES (?, ?, ?)"),
                    {types.at(i % types.size()), i % 11 == 0 ? QVariant() : QVariant(i * 0.5 - 100.25),
                     QStringLiteral("第%1行，备注").arg(i)});
    });

    ListGrid grid;
    grid.setSortable(true);
    grid.setColumns({{QStringLiteral("ID"), QStringLiteral("编号")},
                     {QStringLiteral("类型"), QStringLiteral("资金来源/用途")},
                     {QStringLiteral("金额"), QStringLiteral("金额")},
                     {QStringLiteral("备注"), QStringLiteral("备注")}});
    // A page size of 50 means the export has to read far beyond what is loaded into the grid.
    grid.setList(zjList(db), 50);
    // Sorts by the second column, 类型, ascending.
    grid.rowModel()->clickTitle(1);  // 类型 ascending

    QTemporaryDir dir;
    const QString path = dir.filePath(file);
    QVERIFY(grid.exportTo(path));
    QByteArray bytes;
    QList<QStringList> records;
    if (file.endsWith(QLatin1String(".csv"))) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        bytes = f.readAll();
        // The file must begin with the UTF-8 BOM, which is cut off before parsing.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        records = parseCsv(QString::fromUtf8(bytes.mid(3)));
    } else {
        // The cells as texts; amounts are numbers and read back as shown.
        XlsxFile book;
        QVERIFY(book.open(path));
        QCOMPARE(book.sheets().size(), 1);
        const XlsxSheet& sheet = book.sheets().first();
        // Row 1 is the header. Amount cells below it must have type n and are turned back into the
        // list's two-decimal text, so both formats are compared the same way. Empty amount cells
        // stay as their text.
        for (int r = 1; r <= sheet.lastRow; ++r) {
            QStringList record;
            for (int c = 0; c < 4; ++c) {
                const XlsxCell cell = sheet.cells.value(xlsxRef(c, r));
                const bool amount = r > 1 && c == 2 && !cell.value.isEmpty();
                if (amount) QCOMPARE(cell.type, QStringLiteral("n"));
                record << (amount ? moneyShown(cell.value.toDouble()) : cell.value);
            }
            records << record;
        }
    }
    QCOMPARE(records.size(), kRows + 1);
    QCOMPARE(records.first(), (QStringList{"编号", "资金来源/用途", "金额", "备注"}));

    // The engine's order, read in one statement.
    auto expected = zjList(db);
    expected->sortBy(QStringLiteral("类型"), true);
    // One page larger than the table reads every row in the engine's order in a single call.
    const RowSet all = expected->page(nullptr, kRows + 10);
    QCOMPARE(all.size(), kRows);
    QSet<QString> seen;
    for (int r = 0; r < kRows; ++r) {
        const QStringList& rec = records.at(r + 1);
        QCOMPARE(rec.size(), 4);
        QCOMPARE(rec.at(0), all.value(r, 0).toString());
        QCOMPARE(rec.at(1), all.value(r, 1).isNull() ? QString() : all.value(r, 1).toString());
        // Amounts as the list shows them, two decimals.
        QCOMPARE(rec.at(2), isNumberValue(all.value(r, 2)) ? moneyShown(all.value(r, 2).toDouble()) : displayText(all.value(r, 2)));
        QCOMPARE(rec.at(3), all.value(r, 3).toString());
        seen.insert(rec.at(0));
    }
    // Every ID is distinct, so no row was written twice.
    QCOMPARE(seen.size(), kRows);
    // Empty values first, then Chinese order: 阿 (ā) before 白菜 (bái).
    QCOMPARE(records.at(1).at(1), QString());
    // i % 8 == 5 holds for 540 values of i below 4321, so records 1 to 540 have a null type. The 阿
    // rows follow, and record 542 falls inside them.
    QCOMPARE(records.at(kRows / 8 + 2).at(1), QStringLiteral("阿"));
    if (file.endsWith(QLatin1String(".csv"))) {
        // The CSV must keep the raw line break inside quotes and double the inner quotes.
        QVERIFY(bytes.contains("\"两\n行\""));
        QVERIFY(bytes.contains("\"说\"\"你好\"\"\""));
    }
}

// 取消 while a sorted list streams from the engine: no file, and the
// connection serves the next export.
void TstCsvExport::cancelledSortedExportLeavesNoFile()
{
    TestAccountSet set;
    Db& db = set.db();
    db.transaction([&] {
        for (int i = 0; i < 5000; ++i)
            db.exec(QStringLiteral("INSERT INTO zj (类型, 金额) VALUES (?, ?)"), {QStringLiteral("类型%1").arg(i % 97), i});
    });
    ListGrid grid;
    grid.setSortable(true);
    grid.setColumns({{QStringLiteral("类型"), QStringLiteral("类型")}, {QStringLiteral("金额"), QStringLiteral("金额")}});
    grid.setList(zjList(db), 50);
    grid.rowModel()->clickTitle(0);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("资金.xlsx"));
    // The callback cancels once 1000 rows are done. The check on hidden files also covers any
    // temporary file left behind.
    QVERIFY(!grid.exportTo(path, [](qint64 done, qint64) { return done < 1000; }));
    QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // A second export on the same connection must then succeed: 5000 rows plus the header give
    // lastRow 5001.
    QVERIFY(grid.exportTo(path));
    XlsxFile book;
    QVERIFY(book.open(path));
    QCOMPARE(book.sheets().first().lastRow, 5001);
}

// The whole list as filtered and sorted, the shown columns in their shown
// order with their titles: money as numbers with two decimals, dates as
// dates, texts (formulas too) as texts.
void TstCsvExport::exportExcelAsShown()
{
    TestAccountSet set;
    // Amounts run from -3 to 19, followed by 0.3, which has no exact binary form, and -300.
    for (int i = 0; i < 23; ++i) addRow(set.db(), QStringLiteral("其它"), i - 3, QStringLiteral("第%1行").arg(i));
    addRow(set.db(), QStringLiteral("=HYPERLINK(\"x\")"), 0.1 + 0.2, QStringLiteral("含,逗号"));
    addRow(set.db(), QStringLiteral("@me"), -300, QStringLiteral("-5"));
    ListQuery q = zjList(set.db())->query();
    // Adds a date field, so the 日期 column has data to show.
    q.fields << ListField{QStringLiteral("时间"), QStringLiteral("zj.时间"), {}, ListFieldKind::Date, true};
    q.where = QStringLiteral("zj.金额 < 15");
    ListGrid grid;
    grid.setWindowTitle(QStringLiteral("资金明细"));
    grid.setSortable(true);
    grid.setColumns(zjColumns() << GridColumn{QStringLiteral("时间"), QStringLiteral("日期")});
    grid.setList(std::make_shared<PagedList>(set.db(), q), 5);
    grid.rowModel()->clickTitle(1);
    // The second click on the same title turns the order to descending.
    grid.rowModel()->clickTitle(1);  // 金额 descending
    grid.horizontalHeader()->moveSection(2, 0);  // 备注 shown first
    grid.setColumnHidden(0, true);               // 类型 hidden

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("资金.xlsx"));
    QVERIFY(grid.exportTo(path));
    XlsxFile file;
    QVERIFY(file.open(path));
    QCOMPARE(file.sheets().size(), 1);
    const XlsxSheet& s = file.sheets().first();
    QCOMPARE(s.name, QStringLiteral("资金明细"));
    QCOMPARE(s.frozenRows, 1);
    QCOMPARE(s.text("A1"), QStringLiteral("备注"));
    QCOMPARE(s.text("B1"), QStringLiteral("金额"));
    QCOMPARE(s.text("C1"), QStringLiteral("日期"));
    QVERIFY(!s.cells.contains("D1"));
    // 金额 < 15: 0 … 14 and -3 … -1, 0.30 and -300, the largest first.
    QCOMPARE(s.lastRow, 1 + 20);
    QCOMPARE(s.text("A2"), QStringLiteral("第17行"));
    QCOMPARE(s.text("B2"), QStringLiteral("14"));
    // Rows 2 to 15 hold 14 down to 1, so 0.3 lands in row 16, ahead of 0, -1 to -3, and -300 in
    // row 21.
    const XlsxCell money = s.cells.value("B16");  // after 14 … 1: 0.30
    QCOMPARE(money.type, QStringLiteral("n"));
    QCOMPARE(money.value, QStringLiteral("0.3"));
    QCOMPARE(file.numberFormat(money.style), QStringLiteral("0.00"));
    QCOMPARE(s.text("A16"), QStringLiteral("含,逗号"));
    const XlsxCell date = s.cells.value("C2");
    QCOMPARE(date.type, QStringLiteral("n"));
    // Dates are stored as the count of days since 1899-12-30, the serial number the number format
    // turns back into a date.
    QCOMPARE(date.value, QString::number(QDate(1899, 12, 30).daysTo(QDate(2024, 5, 1))));
    QCOMPARE(file.numberFormat(date.style), QStringLiteral("yyyy-mm-dd"));
    const XlsxCell text = s.cells.value("A21");  // -300: its remark "-5" stays text
    QCOMPARE(text.type, QStringLiteral("inlineStr"));
    QCOMPARE(text.value, QStringLiteral("-5"));
    QCOMPARE(s.text("B21"), QStringLiteral("-300"));
    // The =HYPERLINK text was stored as text, so the sheet has no formula element.
    QVERIFY(!file.entry(QStringLiteral("xl/worksheets/sheet1.xml")).contains("<f>"));
}

// 取消 in the progress leaves no file (an older one stays as it was).
void TstCsvExport::cancelledExportLeavesNoFile()
{
    TestAccountSet set;
    // 1200 rows, cancelled at 500, for each of the two formats in turn.
    for (int i = 0; i < 1200; ++i) addRow(set.db(), QStringLiteral("其它"), i, QStringLiteral("第%1行").arg(i));
    ListGrid grid;
    grid.setColumns(zjColumns());
    grid.setList(zjList(set.db()), 50);
    QTemporaryDir dir;
    for (const QString& name : {QStringLiteral("资金.xlsx"), QStringLiteral("资金.csv")}) {
        qint64 seenTotal = 0;
        const bool written = grid.exportTo(dir.filePath(name), [&](qint64 done, qint64 total) {
            seenTotal = total;
            return done < 500;
        });
        QVERIFY(!written);
        // The callback must receive the whole list's row count as total, not a page's.
        QCOMPARE(seenTotal, 1200);
        QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
}

ARV_TEST_MAIN(TstCsvExport)
#include "tst_csv_export.moc"
