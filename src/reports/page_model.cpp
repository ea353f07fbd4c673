/*
 * Query helpers over one laid-out page. Each of them scans all items in the order they were
 * placed, so results keep that order.
 */
#include "page_model.h"

namespace arv::report {

QStringList Page::texts() const
{
    QStringList out;
    // Lines, rectangles, images and empty texts are left out.
    for (const PageItem &item : items)
        if (item.kind == PageItem::Kind::Text && !item.text.isEmpty())
            out.append(item.text);
    return out;
}

QStringList Page::texts(BandKind band) const
{
    QStringList out;
    for (const PageItem &item : items)
        if (item.band == band && item.kind == PageItem::Kind::Text && !item.text.isEmpty())
            out.append(item.text);
    return out;
}

bool Page::hasBand(BandKind band) const
{
    return std::any_of(items.cbegin(), items.cend(), [band](const PageItem &i) { return i.band == band; });
}

const PageItem *Page::findText(const QString &text) const
{
    // Returns the first item with exactly this text. The pointer points into `items` and no longer
    // holds once that list is changed.
    for (const PageItem &item : items)
        if (item.kind == PageItem::Kind::Text && item.text == text)
            return &item;
    return nullptr;
}

QList<PageItem> Page::itemsOf(BandKind band) const
{
    QList<PageItem> out;
    for (const PageItem &item : items)
        if (item.band == band)
            out.append(item);
    return out;
}

}  // namespace arv::report
