// Writing a list as .xlsx: the sheet writer against libxlsxwriter in a bare
// loop writing the same cells (constant memory, the same formats), per
// 100,000 rows, with the peak memory of each (every run in one process: the
// peak is reset before each).
//   bench_sheet ROWS
#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>
#include <xlsxwriter.h>

#include "bench_support.h"
#include "sheet/sheet_writer.h"

using namespace arv;
using namespace arv::bench;

namespace {

// One row in four is income. i = 4 gives 产品销售额 and 1000 + 4 = 1004.0; i = 1 gives -(12.5 + 1) =
// -13.5.
QString typeOf(int i) { return i % 4 == 0 ? QStringLiteral("产品销售额") : QStringLiteral("购买其它生产资料"); }
double amountOf(int i) { return i % 4 == 0 ? 1000.0 + i % 97 : -(12.5 + i % 31); }
// Two hundred rows share each day, counted from 2020-01-01.
QDate dayOf(int i) { return QDate(2020, 1, 1).addDays(i / 200); }
QString remarkOf(int i) { return QStringLiteral("凭证%1").arg(i); }

void viaSheetWriter(const QString& path, int rows)
{
    // The Money and Date column kinds match the 0.00 and yyyy-mm-dd formats the bare loop sets by
    // hand.
    SheetWriter w(path, QStringLiteral("资金明细"),
                  {{QStringLiteral("类型")}, {QStringLiteral("金额"), SheetKind::Money}, {QStringLiteral("时间"), SheetKind::Date},
                   {QStringLiteral("备注")}});
    for (int i = 0; i < rows; ++i) w.addRow({typeOf(i), amountOf(i), dayOf(i), remarkOf(i)});
    w.finish();
}

void bareLoop(const QString& path, int rows)
{
    lxw_workbook_options options{};
    // In constant-memory mode libxlsxwriter writes rows out as they are finished, so rows must be
    // written in increasing order, as this loop does.
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "资金明细");
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format* money = workbook_add_format(book);
    format_set_num_format(money, "0.00");
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "yyyy-mm-dd");
    const char* titles[] = {"类型", "金额", "时间", "备注"};
    // Titles go in bold on row 0, and data rows start at row 1, below the pane frozen on the next
    // line.
    for (int c = 0; c < 4; ++c) worksheet_write_string(sheet, 0, lxw_col_t(c), titles[c], bold);
    worksheet_freeze_panes(sheet, 1, 0);
    for (int i = 0; i < rows; ++i) {
        const lxw_row_t r = lxw_row_t(i + 1);
        worksheet_write_string(sheet, r, 0, typeOf(i).toUtf8().constData(), nullptr);
        worksheet_write_number(sheet, r, 1, amountOf(i), money);
        const QDate d = dayOf(i);
        // Hour, minute and second are zero, so each cell holds the date alone.
        lxw_datetime when{d.year(), d.month(), d.day(), 0, 0, 0};
        worksheet_write_datetime(sheet, r, 2, &when, date);
        worksheet_write_string(sheet, r, 3, remarkOf(i).toUtf8().constData(), nullptr);
    }
    workbook_close(book);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argOr(app.arguments(), 1, 200000);
    QTemporaryDir dir;
    out << QStringLiteral("%1 rows of 4 columns (text, money, date, text); times per 100,000 rows\n").arg(rows);
    // per scales times to 100,000 rows; for example, 200000 rows gives 0.5.
    const double per = 100000.0 / rows;
    resetPeak();
    // The bare loop runs first, each writer three times, with the peak read right after its runs.
    const Stats bare = timed([&] { bareLoop(dir.filePath(QStringLiteral("bare.xlsx")), rows); }, 3);
    const long bareKb = statusKb("VmHWM:");
    resetPeak();
    const Stats sheet = timed([&] { viaSheetWriter(dir.filePath(QStringLiteral("sheet.xlsx")), rows); }, 3);
    const long sheetKb = statusKb("VmHWM:");
    // Only best and median are carried into the scaled Stats.
    const Stats barePer{bare.best * per, bare.median * per};
    const Stats sheetPer{sheet.best * per, sheet.median * per};
    line(QStringLiteral("libxlsxwriter, bare loop (peak %1 MiB)").arg(bareKb / 1024), barePer);
    line(QStringLiteral("SheetWriter (peak %1 MiB)").arg(sheetKb / 1024), sheetPer, &barePer);
    return 0;
}
