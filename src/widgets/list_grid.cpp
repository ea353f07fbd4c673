#include "widgets/list_grid.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>

namespace arv {

namespace {

// Paints the cell as usual, then records the width of its text.
class RecordingDelegate : public QStyledItemDelegate {
public:
    explicit RecordingDelegate(ListGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        const QString text = index.data(Qt::DisplayRole).toString();
        m_grid->recordWidth(index.column(), option.fontMetrics.horizontalAdvance(text) + 6);
    }

private:
    ListGrid* m_grid;
};

}  // namespace

ListGrid::ListGrid(QWidget* parent) : QTableView(parent), m_model(new RowSetModel(this))
{
    setModel(m_model);
    setItemDelegate(new RecordingDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAlternatingRowColors(false);  // the model colours rows by record number
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setVisible(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setMinimumSectionSize(8);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    QPalette pal = palette();
    pal.setColor(QPalette::Highlight, QColor(128, 128, 192));
    pal.setColor(QPalette::HighlightedText, Qt::white);
    pal.setColor(QPalette::Inactive, QPalette::Highlight, QColor(128, 128, 192));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::white);
    setPalette(pal);

    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (!m_sortable) return;
        m_model->clickTitle(column);
        emit currentRowChanged(currentRowIndex());
    });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) { emit currentRowChanged(current.isValid() ? current.row() : -1); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { emit currentRowChanged(currentRowIndex()); });
}

void ListGrid::setColumns(const QList<GridColumn>& columns)
{
    m_model->setColumns(columns);
    m_recorded.clear();
}

void ListGrid::setRows(const RowSet& rows)
{
    m_recorded.clear();
    m_model->setRows(rows);
    if (m_model->rowCount() > 0) setCurrentIndex(m_model->index(0, 0));
    fitColumns();
    // Widen again once the new rows have been painted.
    m_fitAfterPaint = true;
    viewport()->update();
}

void ListGrid::clearRows()
{
    m_recorded.clear();
    m_model->clear();
}

bool ListGrid::fitColumns(int margin)
{
    if (!m_model->isOpen()) return false;
    const QFontMetrics titleMetrics(horizontalHeader()->font());
    for (int c = 0; c < m_model->columnCount(); ++c) {
        if (isColumnHidden(c)) continue;
        QFont titleFont = horizontalHeader()->font();
        titleFont.setBold(m_model->headerData(c, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
        const int title = QFontMetrics(titleFont).horizontalAdvance(m_model->columns()[c].title) + 8;
        const int width = margin + std::max(title, recordedWidth(m_model->columns()[c].field));
        setColumnWidth(c, width);
    }
    return true;
}

void ListGrid::recordWidth(int column, int width)
{
    if (column < 0 || column >= m_model->columns().size()) return;
    int& w = m_recorded[m_model->columns()[column].field];
    w = std::max(w, width);
}

int ListGrid::currentRowIndex() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

QVariant ListGrid::currentValue(const QString& field) const { return m_model->value(currentRowIndex(), field); }

qint64 ListGrid::currentKey(const QString& keyField) const
{
    return currentRowIndex() < 0 ? -1 : m_model->key(currentRowIndex(), keyField);
}

void ListGrid::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    fitColumns();
}

void ListGrid::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    if (m_fitAfterPaint) {
        m_fitAfterPaint = false;
        QTimer::singleShot(0, this, [this] { fitColumns(); });
    }
}

}  // namespace arv
