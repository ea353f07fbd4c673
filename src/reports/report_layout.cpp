/*
 * Supplies the page geometry, the factory functions that build report items, and helpers for band
 * height and the total row count. Paper is A4 in millimetres, and the body is the paper inset by
 * the margin on every side. Several factories build on another one and then change the kind:
 * parameter and sum from field, rowNumber from count, pageCount from pageNumber, and dateTime from
 * date.
 */
#include "report_layout.h"

namespace arv::report {

QSizeF PageSetup::paperSizeMm() const
{
    const QSizeF a4(210.0, 297.0);
    // Portrait is 210×297; landscape swaps the sides to 297×210.
    return orientation == Orientation::Portrait ? a4 : a4.transposed();
}

QRectF PageSetup::bodyRectMm() const
{
    // With a 10 mm portrait margin this is (10,10)–(200,287), 190 wide and 277 high.
    return QRectF(QPointF(0, 0), paperSizeMm()).adjusted(marginMm, marginMm, -marginMm, -marginMm);
}

Item Item::label(const QRectF &rect, const QString &text)
{
    Item item;
    item.kind = ItemKind::Label;
    item.rect = rect;
    item.text = text;
    return item;
}

Item Item::field(const QRectF &rect, const QString &column)
{
    Item item;
    item.kind = ItemKind::Field;
    item.rect = rect;
    item.name = column;
    return item;
}

Item Item::parameter(const QRectF &rect, const QString &name)
{
    Item item = field(rect, name);
    item.kind = ItemKind::Parameter;
    return item;
}

Item Item::sum(const QRectF &rect, const QString &column, Scope scope)
{
    Item item = field(rect, column);
    item.kind = ItemKind::Sum;
    item.scope = scope;
    return item;
}

Item Item::count(const QRectF &rect, Scope scope)
{
    Item item;
    item.kind = ItemKind::Count;
    item.rect = rect;
    item.scope = scope;
    return item;
}

Item Item::rowNumber(const QRectF &rect, Scope scope)
{
    Item item = count(rect, scope);
    item.kind = ItemKind::RowNumber;
    return item;
}

Item Item::pageNumber(const QRectF &rect)
{
    Item item;
    item.kind = ItemKind::PageNumber;
    item.rect = rect;
    item.text = QStringLiteral("第");
    item.suffix = QStringLiteral("页");
    return item;
}

Item Item::pageCount(const QRectF &rect)
{
    // pageCount keeps the suffix from pageNumber and replaces only the prefix.
    Item item = pageNumber(rect);
    item.kind = ItemKind::PageCount;
    item.text = QStringLiteral("共");
    return item;
}

Item Item::date(const QRectF &rect)
{
    Item item;
    item.kind = ItemKind::Date;
    item.rect = rect;
    return item;
}

Item Item::dateTime(const QRectF &rect)
{
    Item item = date(rect);
    item.kind = ItemKind::DateTime;
    return item;
}

Item Item::line(const QPointF &from, const QPointF &to)
{
    Item item;
    item.kind = ItemKind::Line;
    // The endpoints are stored as the rect's corners; emitBand treats equal top and bottom as a
    // horizontal rule.
    item.rect = QRectF(from, to);
    return item;
}

Item Item::box(const QRectF &rect)
{
    Item item;
    item.kind = ItemKind::Rect;
    item.rect = rect;
    return item;
}

Item Item::picture(const QRectF &rect, const QImage &image)
{
    Item item;
    item.kind = ItemKind::Image;
    item.rect = rect;
    item.image = image;
    return item;
}

Item Item::pictureField(const QRectF &rect, const QString &column)
{
    Item item;
    item.kind = ItemKind::Image;
    item.rect = rect;
    item.name = column;
    return item;
}

double Band::baseHeight() const
{
    double h = height;
    // Each item's top and bottom can raise the declared height. Example: height 8 and an item at
    // {0, 2, 50, 10} give 12. Checking the top as well covers lines drawn upward.
    for (const Item &item : items)
        h = std::max({h, item.rect.top(), item.rect.bottom()});
    return h;
}

Section &Report::mainSection()
{
    // The first call on an empty report creates the main section.
    if (sections.isEmpty())
        sections.append(Section{});
    return sections.first();
}

int Report::rowCount() const
{
    int rows = 0;
    // Each section counts its RowSource when set, otherwise its DataTable.
    for (const Section &s : sections)
        rows += s.source().rowCount();
    return rows;
}

}  // namespace arv::report
