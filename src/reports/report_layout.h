#pragma once
#include "data_table.h"

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QRectF>
#include <QVariantHash>

#include <functional>
#include <memory>
#include <optional>

namespace arv::report {

// Embeds in PDFs with a Unicode map, so Chinese text stays searchable.
inline constexpr char kDefaultFontFamily[] = "WenQuanYi Micro Hei";
// Parameter holding the current user's name ("制单人：", "制表：").
inline constexpr char kUserParameter[] = "user";

enum class Orientation { Portrait, Landscape };

// A4 paper; all lengths in millimetres.
struct PageSetup {
    Orientation orientation = Orientation::Portrait;
    double marginMm = 10.0;

    QSizeF paperSizeMm() const;
    QRectF bodyRectMm() const;  // the paper inside the margins
};

struct FontSpec {
    QString family = QString::fromLatin1(kDefaultFontFamily);
    double pointSize = 10.0;
    bool bold = false;
    bool underline = false;
    bool italic = false;

    bool operator==(const FontSpec &) const = default;
};

enum class ValueFormat {
    Auto,      // numbers in the general format, dates as yyyy-MM-dd, text as it is
    General,   // like Auto, and number texts are re-written in the general format
    Fixed2,    // "0.00"
    Money,     // money: "0.00"; a sum of it adds whole fen
    Date,      // yyyy-MM-dd
    DateTime,  // yyyy-MM-dd HH:mm:ss
};
using Formatter = std::function<QString(const QVariant &)>;

// What a sum, count or running number adds up over.
enum class Scope { Page, Group, Section, Report };

enum class ItemKind {
    Label, Field, Parameter, Sum, Count, RowNumber, PageNumber, PageCount, Date, DateTime,
    Line, Rect, Image,
};

// One thing printed in a band. Positions are millimetres from the band's top
// left corner (the left margin). Build with the factories and chain the setters:
//   Item::label({0, 0, 190, 10}, "产品库存报表").pt(22).bold().underline().center()
struct Item {
    ItemKind kind = ItemKind::Label;
    QRectF rect;              // a line runs from rect.topLeft() to rect.bottomRight()
    QString text;             // a label's text, or the text printed before a value
    QString suffix;           // text printed after a value
    QString name;             // column, parameter or summed column
    Scope scope = Scope::Report;
    QString groupField;       // the group a Scope::Group value belongs to; empty: innermost
    ValueFormat format = ValueFormat::Auto;
    Formatter formatter;      // overrides format when set
    FontSpec font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QColor color = Qt::black;
    bool wrap = false;        // wraps inside its width; the band grows to show all of it
    bool frame = false;       // rectangle around the item (ruled tables)
    bool stretch = false;     // takes the extra height of a grown band
    // Sets the first line on the base line a one-line text in this font would
    // have in the same box, so a smaller or wrapped text lines up with its row.
    std::optional<FontSpec> baselineFont;
    double penMm = 0.2;
    QImage image;             // the picture of an Image item without a column
    bool keepAspect = true;

    static Item label(const QRectF &rect, const QString &text);
    static Item field(const QRectF &rect, const QString &column);
    static Item parameter(const QRectF &rect, const QString &name);
    static Item userName(const QRectF &rect) { return parameter(rect, QString::fromLatin1(kUserParameter)); }
    // A sum prints as its format says: Money adds each value's whole fen and
    // prints two decimals; any other format adds the values and rounds the
    // total to the most decimals a summed value shows.
    static Item sum(const QRectF &rect, const QString &column, Scope scope = Scope::Report);
    static Item count(const QRectF &rect, Scope scope = Scope::Report);
    static Item rowNumber(const QRectF &rect, Scope scope = Scope::Section);
    static Item pageNumber(const QRectF &rect);  // "第" n "页"
    static Item pageCount(const QRectF &rect);   // "共" m "页", known after the last page
    static Item date(const QRectF &rect);
    static Item dateTime(const QRectF &rect);
    static Item line(const QPointF &from, const QPointF &to);
    static Item hline(double y, double x1, double x2) { return line({x1, y}, {x2, y}); }
    static Item box(const QRectF &rect);
    static Item picture(const QRectF &rect, const QImage &image);
    static Item pictureField(const QRectF &rect, const QString &column);

    Item &pt(double pointSize) { font.pointSize = pointSize; return *this; }
    Item &bold(bool on = true) { font.bold = on; return *this; }
    Item &underline(bool on = true) { font.underline = on; return *this; }
    Item &italic(bool on = true) { font.italic = on; return *this; }
    Item &family(const QString &familyName) { font.family = familyName; return *this; }
    Item &align(Qt::Alignment a) { alignment = a; return *this; }
    Item &left() { return horizontal(Qt::AlignLeft); }
    Item &center() { return horizontal(Qt::AlignHCenter); }
    Item &right() { return horizontal(Qt::AlignRight); }
    Item &top() { return vertical(Qt::AlignTop); }
    Item &bottom() { return vertical(Qt::AlignBottom); }
    Item &prefix(const QString &t) { text = t; return *this; }
    Item &append(const QString &t) { suffix = t; return *this; }
    Item &as(ValueFormat f) { format = f; return *this; }
    Item &formatWith(Formatter f) { formatter = std::move(f); return *this; }
    Item &framed(bool on = true) { frame = on; stretch = on; return *this; }
    Item &wrapped(bool on = true) { wrap = on; return *this; }
    Item &stretched(bool on = true) { stretch = on; return *this; }
    Item &inGroup(const QString &field) { groupField = field; scope = Scope::Group; return *this; }
    Item &colored(const QColor &c) { color = c; return *this; }
    Item &pen(double mm) { penMm = mm; return *this; }
    Item &aspect(bool keep) { keepAspect = keep; return *this; }
    Item &baselineWith(const FontSpec &rowFont) { baselineFont = rowFont; return *this; }

private:
    Item &horizontal(Qt::Alignment a) { alignment = (alignment & Qt::AlignVertical_Mask) | a; return *this; }
    Item &vertical(Qt::Alignment a) { alignment = (alignment & Qt::AlignHorizontal_Mask) | a; return *this; }
};

// A horizontal strip of items. A band never splits over two pages.
struct Band {
    double height = 0;  // mm; at least as tall as its items
    QList<Item> items;

    Band &add(const Item &item) { items.append(item); return *this; }
    bool isEmpty() const { return items.isEmpty() && height <= 0; }
    double baseHeight() const;
};

// Header and footer around the rows that share the value of `field`.
struct Group {
    QString field;
    Band header;
    Band footer;
};

// One run of detail rows with its own data: most reports have one; a report
// that lists two tables one after the other (income, then expenses) has two.
struct Section {
    DataTable data;
    std::shared_ptr<const RowSource> rows;  // when set, printed instead of `data`
    Band header;  // before the rows, also when there are none
    Band detail;  // once per row
    Band footer;  // after the rows, also when there are none
    QList<Group> groups;  // outermost first

    const RowSource &source() const { return rows ? *rows : data; }
};

// A whole print-out. Order on a page: page header, title (first page only),
// column header (every page), the sections, summary (after the last section),
// page footer (bottom of every page). Bands without items are left out, so an
// empty data set prints the title and whatever other fixed bands the layout has.
struct Report {
    QString caption;  // preview window title and PDF title
    PageSetup page;
    Band title;
    Band pageHeader;
    Band columnHeader;
    Band summary;
    Band pageFooter;
    QList<Section> sections;
    QVariantHash parameters;
    QDateTime printedAt;  // for Date/DateTime items; the layout time when invalid

    Section &mainSection();  // the first section, made when missing
    void setData(const DataTable &data) { mainSection().data = data; }
    void setRows(std::shared_ptr<const RowSource> rows) { mainSection().rows = std::move(rows); }
    void setParameter(const QString &name, const QVariant &value) { parameters.insert(name, value); }
    void setUserName(const QString &name) { setParameter(QString::fromLatin1(kUserParameter), name); }
    int rowCount() const;  // of all sections
};

}  // namespace arv::report
