#include "widgets/list_grid.h"

#include <QAction>
#include <QHeaderView>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTimer>


namespace arv {

namespace {

// How far a sort goes fetching pages to find the row that was current.
constexpr int kKeepRowFetchLimit = 20000;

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
        const qint64 kept = currentKey();
        {
            const QSignalBlocker quiet(this);
            m_model->clickTitle(column);
            keepChoice(kept, kKeepRowFetchLimit);
        }
        // The chosen row is announced at its new place; without one none is chosen.
        if (kept >= 0) emit currentRowChanged(currentRowIndex());
    });

    m_exportExcel = new QAction(QStringLiteral("导出Excel…"), this);
    m_exportExcel->setObjectName(QStringLiteral("exportExcel"));
    // Reachable from the keyboard too (the context menu key opens the menu as well).
    m_exportExcel->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    m_exportExcel->setShortcutContext(Qt::WidgetShortcut);
    connect(m_exportExcel, &QAction::triggered, this, [this] { exportWithDialog(SheetFormat::Xlsx); });
    addAction(m_exportExcel);
    auto* exportCsvAction = new QAction(QStringLiteral("导出为CSV…"), this);
    exportCsvAction->setObjectName(QStringLiteral("exportCsv"));
    connect(exportCsvAction, &QAction::triggered, this, [this] { exportWithDialog(SheetFormat::Csv); });
    addAction(exportCsvAction);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) { emit currentRowChanged(current.isValid() ? current.row() : -1); });
}

void ListGrid::setColumns(const QList<GridColumn>& columns)
{
    m_model->setColumns(columns);
    m_recorded.clear();
}

void ListGrid::setRows(const RowSet& rows)
{
    const qint64 chosen = currentKey();
    const int shown = m_model->rowCount();
    m_recorded.clear();
    {
        // A new result is no choice of the user's: nothing is announced.
        const QSignalBlocker quiet(this);
        m_model->setRows(rows);
        keepChoice(chosen, shown);
    }
    fitColumns();
    // Widen again once the new rows have been painted.
    m_fitAfterPaint = true;
    viewport()->update();
}

void ListGrid::setList(std::shared_ptr<PagedList> list, int pageSize)
{
    const qint64 chosen = currentKey();
    const int shown = m_model->rowCount();
    m_recorded.clear();
    {
        const QSignalBlocker quiet(this);
        m_model->setList(std::move(list), pageSize);
        keepChoice(chosen, shown + pageSize);
    }
    fitColumns();
    m_fitAfterPaint = true;
    viewport()->update();
}

void ListGrid::clearRows()
{
    const QSignalBlocker quiet(this);
    m_recorded.clear();
    m_model->clear();
}

void ListGrid::keepChoice(qint64 key, int fetchLimit)
{
    // Looked for no further than the rows shown before (a deleted row is not
    // searched for through the whole table).
    const int row = key < 0 ? -1 : m_model->fetchUntilKey(key, fetchLimit);
    if (row < 0) {
        clearChoice();
        return;
    }
    setCurrentIndex(m_model->index(row, 0));
    scrollTo(m_model->index(row, 0));
}

void ListGrid::clearChoice()
{
    const QSignalBlocker quiet(this);
    selectionModel()->clearCurrentIndex();
    selectionModel()->clearSelection();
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

qint64 ListGrid::currentKey() const { return m_model->key(currentRowIndex()); }

bool ListGrid::selectKey(qint64 key)
{
    const int row = m_model->fetchUntilKey(key, kKeepRowFetchLimit);
    if (row < 0) return false;
    setCurrentIndex(m_model->index(row, 0));
    scrollTo(m_model->index(row, 0));
    return true;
}

void ListGrid::focusInEvent(QFocusEvent* event)
{
    // Qt makes the first row current when a grid without one gets the focus
    // (Tab, window activation); that is no choice of the user's.
    const bool hadRow = currentIndex().isValid();
    {
        const QSignalBlocker quiet(this);
        QTableView::focusInEvent(event);
    }
    if (!hadRow && currentIndex().isValid()) clearChoice();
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
