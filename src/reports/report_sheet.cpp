/*
 * Writes a report as one spreadsheet table: writeReportSheet takes its columns from the first
 * section with detail fields, titles them from the header labels above them and picks each
 * column's kind, then streams every section's rows through a SheetWriter. Section and report sums
 * are matched to columns by horizontal overlap and added row by row; each section's sums follow
 * its rows, and the report's come last. Cancelling throws an internal marker that cancels the
 * writer, and finish is called only after the whole table is written.
 */
#include "report_sheet.h"

#include <algorithm>

#include "data/errors.h"
#include "data/money.h"
#include "data/values.h"
#include "sheet/sheet_writer.h"

namespace arv::report {

namespace {

// Thrown from the row loop to leave every section at once on cancel.
struct Cancelled {};

// The width two rects share along x, or 0 when they are apart: [0,10] and [5,20] give 5.
double overlap(const QRectF &a, const QRectF &b)
{
    return std::max(0.0, std::min(a.right(), b.right()) - std::max(a.left(), b.left()));
}

// The detail fields of a section, left to right.
QList<const Item *> fieldsOf(const Section &s)
{
    QList<const Item *> out;
    for (const Item &i : s.detail.items)
        if (i.kind == ItemKind::Field) out << &i;
    // Stable, so fields with equal left edges keep their band order.
    std::stable_sort(out.begin(), out.end(), [](const Item *a, const Item *b) { return a->rect.left() < b->rect.left(); });
    return out;
}

// The label above a field: the one of the band that overlaps it most.
QString titleOver(const Item &field, const Band &band)
{
    const Item *best = nullptr;
    double most = 0;
    for (const Item &i : band.items) {
        if (i.kind != ItemKind::Label) continue;
        const double o = overlap(i.rect, field.rect);
        // Strictly greater: a label that only touches the field never wins, and on a tie the
        // earlier label stays.
        if (o > most) {
            most = o;
            best = &i;
        }
    }
    return best ? best->text.simplified() : QString();
}

// A formatter always makes text; explicit money and date formats decide next; General and Auto
// fall back to the column name, after which General is a number and Auto is text.
SheetKind kindOf(const Item &field)
{
    if (field.formatter) return SheetKind::Text;
    switch (field.format) {
    case ValueFormat::Money:
    case ValueFormat::Fixed2:
        return SheetKind::Money;
    case ValueFormat::Date:
    case ValueFormat::DateTime:
        return SheetKind::Date;
    case ValueFormat::General:
    case ValueFormat::Auto:
        break;
    }
    // Money columns are money in every export, as the lists show them.
    if (isMoneyField(field.name)) return SheetKind::Money;
    return field.format == ValueFormat::General ? SheetKind::Number : SheetKind::Text;
}

// A sum of one column: whole fen for money, otherwise plain addition.
struct Sum {
    QString name;     // the summed data column
    int column = -1;  // where it is written
    bool money = false;
    Fen fen = 0;
    double total = 0;

    void add(const QVariant &v)
    {
        std::optional<double> d;
        // Numbers and numeric strings count; anything else, such as null or a date, is skipped.
        if (isNumberValue(v)) d = v.toDouble();
        else if (v.typeId() == QMetaType::QString) d = parseNumber(v.toString());
        if (!d) return;
        if (money) fen += storedFen(*d);
        else total += *d;
    }
    QVariant value() const { return money ? QVariant(toYuan(fen)) : QVariant(roundGeneral(total)); }
};

// The sums of a band placed under the columns they overlap most.
QList<Sum> sumsIn(const Band &band, const QList<const Item *> &columns, bool reportScope)
{
    QList<Sum> out;
    for (const Item &i : band.items) {
        if (i.kind != ItemKind::Sum) continue;
        // With reportScope only report sums are taken, otherwise only section sums; any other
        // scope is ignored.
        if (reportScope ? i.scope != Scope::Report : i.scope != Scope::Section) continue;
        int best = -1;
        double most = 0;
        for (int c = 0; c < columns.size(); ++c) {
            const double o = overlap(i.rect, columns.at(c)->rect);
            if (o > most) {
                most = o;
                best = c;
            }
        }
        // A sum that lies under no column is dropped.
        if (best < 0) continue;
        Sum s;
        s.column = best;
        s.money = i.format == ValueFormat::Money || i.format == ValueFormat::Fixed2 || isMoneyField(i.name);
        s.name = i.name;
        out << s;
    }
    return out;
}

}  // namespace

bool writeReportSheet(const Report &report, const QString &path, const LayoutProgress &progress)
{
    QList<const Item *> first;
    // Only the first section that has fields defines the sheet's columns.
    for (const Section &s : report.sections)
        if (first.isEmpty()) first = fieldsOf(s);
    if (first.isEmpty()) throw Refused(QStringLiteral("这个报表没有表格，不能导出为Excel！"));

    QList<SheetColumn> columns;
    for (const Item *f : first) {
        QString title = titleOver(*f, report.columnHeader);
        if (title.isEmpty()) title = titleOver(*f, report.sections.first().header);
        columns << SheetColumn{title.isEmpty() ? f->name : title, kindOf(*f)};
    }
    SheetWriter writer(path, report.caption, columns);
    const int total = report.rowCount();
    int done = 0;
    QVariantList cells;
    QList<Sum> grand = sumsIn(report.summary, first, true);
    auto writeSums = [&](const QList<Sum> &sums) {
        if (sums.isEmpty()) return;
        // A new row as wide as the sheet: each sum lands at its column index and the rest stay
        // null.
        cells = QVariantList(columns.size());
        for (const Sum &s : sums) cells[s.column] = s.value();
        // The label goes in the first cell only when no sum sits there.
        if (!cells.first().isValid()) cells[0] = QStringLiteral("合计");
        writer.addRow(cells);
    };
    try {
        for (const Section &section : report.sections) {
            const QList<const Item *> fields = fieldsOf(section);
            if (fields.isEmpty()) continue;
            // A later section with titles of its own names them in a row.
            if (&section != &report.sections.first()) {
                cells.clear();
                bool own = false;
                for (const Item *f : fields) {
                    const QString t = titleOver(*f, section.header);
                    own = own || !t.isEmpty();
                    cells << t;
                }
                QVariantList titles;
                for (const SheetColumn &c : columns) titles << c.title;
                // Written only if some label sits over a field and the titles differ from the
                // first columns' titles; a section repeating the same headings adds no row.
                if (own && cells != titles.mid(0, cells.size())) writer.addRow(cells);
            }
            const RowSource &rows = section.source();
            QList<int> at;
            for (const Item *f : fields) at << rows.columnIndex(f->name);
            QList<Sum> sums = sumsIn(section.footer, fields, false);
            for (int r = 0; r < rows.rowCount(); ++r) {
                cells.clear();
                // Fields beyond the sheet's columns are dropped.
                for (int c = 0; c < fields.size() && c < columns.size(); ++c) {
                    // A field whose column is missing from the rows writes an empty cell.
                    const QVariant v = at.at(c) < 0 ? QVariant() : rows.value(r, at.at(c));
                    cells << (fields.at(c)->formatter ? QVariant(fields.at(c)->formatter(v)) : v);
                }
                // Sums read their own data column, which need not be one of the fields written.
                for (Sum &sum : sums) sum.add(rows.value(r, rows.columnIndex(sum.name)));
                for (Sum &sum : grand) sum.add(rows.value(r, rows.columnIndex(sum.name)));
                writer.addRow(cells);
                // done advances only when progress is set, and the callback is called every 500
                // rows.
                if (progress && ++done % 500 == 0 && !progress(done, total)) throw Cancelled{};
            }
            writeSums(sums);
        }
        // A last report with the full count, which can still cancel.
        if (progress && !progress(done, total)) throw Cancelled{};
    } catch (const Cancelled &) {
        writer.cancel();
        return false;
    }
    // The grand sums sit under the first section's columns and follow every section's rows.
    writeSums(grand);
    writer.finish();
    return true;
}

}  // namespace arv::report
