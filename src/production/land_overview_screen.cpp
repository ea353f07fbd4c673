/*
 * Shows every land number as a picture button on fifteen tab pages, beside a read-only summary
 * box. The constructor makes only empty pages, each with a grid layout. The first refresh creates
 * all buttons, sized from the screen's free area. Each refresh then fills the buttons in order
 * from LandOverviewService::board. Clicking a button passes its current text to showSummary. The
 * planted and not-planted icons are each built once and cached in members.
 */
#include "production/land_overview_screen.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>

#include "production/land_overview_board.h"
#include "production/land_overview_service.h"

namespace arv {

namespace {

// Used both as the drawn picture size and as every button's icon size. The drawing coordinates
// stay inside 56 × 48.
constexpr QSize kPictureSize(56, 48);

// The built-in picture of a number: a green seedling on soil when planted,
// bare soil when not.
QPixmap drawnPicture(bool planted)
{
    QPixmap pm(kPictureSize);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x8b, 0x5a, 0x2b));
    p.drawRoundedRect(QRectF(4, 32, 48, 12), 3, 3);
    // The soil strip is drawn in both cases. A planted number adds a stem and two leaves; an
    // unplanted one adds furrow strokes.
    if (planted) {
        p.setPen(QPen(QColor(0x2e, 0x7d, 0x32), 3));
        p.drawLine(QPointF(28, 33), QPointF(28, 14));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x43, 0xa0, 0x47));
        QPainterPath left, right;
        left.moveTo(28, 22);
        left.cubicTo(18, 22, 12, 14, 12, 8);
        left.cubicTo(20, 8, 27, 13, 28, 22);
        right.moveTo(28, 16);
        right.cubicTo(36, 16, 44, 10, 44, 4);
        right.cubicTo(36, 4, 29, 8, 28, 16);
        p.drawPath(left);
        p.drawPath(right);
    } else {
        p.setPen(QPen(QColor(0x6d, 0x45, 0x22), 2));
        // Draws four strokes, at x = 12, 22, 32 and 42. The next step, 52, passes the 44 limit.
        for (int x = 12; x <= 44; x += 10) p.drawLine(QPointF(x, 35), QPointF(x + 4, 41));
    }
    return pm;
}

}  // namespace

LandOverviewScreen::LandOverviewScreen(ScreenContext& context, QWidget* parent) : Screen(context, parent)
{
    setObjectName(QStringLiteral("landOverviewScreen"));
    setWindowTitle(QStringLiteral("综合信息查看(您可以选择下列的一个土地/单株编号查看详细信息)"));
    useFixedWindowStyle();

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pages"));
    m_pages->setDocumentMode(true);  // flat tab buttons
    m_pages->tabBar()->setExpanding(false);
    // Fifteen tabs that do not stretch may be wider than the window, so the tab bar scrolls.
    m_pages->setUsesScrollButtons(true);
    for (int page = 1; page <= kBoardPages; ++page) {
        auto* w = new QWidget(m_pages);
        auto* grid = new QGridLayout(w);
        grid->setSpacing(2);
        grid->setContentsMargins(4, 4, 4, 4);
        m_pages->addTab(w, boardPageCaption(page));
    }

    m_summary = new QTextEdit(this);
    m_summary->setObjectName(QStringLiteral("summaryText"));
    m_summary->setReadOnly(true);
    m_summary->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_summary->setStyleSheet(QStringLiteral("QTextEdit { color: magenta; background: #ffffe0; }"));
    m_summary->setFixedWidth(280);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addWidget(m_summary);
    // The window takes the fixed size of its contents, so the button size chosen in buildBoard
    // decides the window size.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QToolButton* LandOverviewScreen::button(int k) const
{
    // Gives nullptr for k out of range, and for every k before buildBoard has run.
    return k >= 1 && k <= m_buttons.size() ? m_buttons.at(k - 1) : nullptr;
}

QString LandOverviewScreen::summaryText() const { return m_summary->toPlainText(); }

QIcon LandOverviewScreen::picture(bool planted)
{
    // Binds to the cache member, so the file lookup or drawing happens once per picture kind for
    // the screen's life.
    QIcon& icon = planted ? m_planted : m_notPlanted;
    if (icon.isNull()) {
        // A picture file beside the program replaces the built-in one.
        const QString file = QDir(context().programDir).filePath(planted ? QStringLiteral("zz.bmp") : QStringLiteral("wzz.bmp"));
        QPixmap pm;
        // With no program directory, a missing file or a file that fails to load, pm stays null
        // and the drawn picture is used.
        if (!context().programDir.isEmpty() && QFileInfo::exists(file)) pm.load(file);
        icon = QIcon(pm.isNull() ? drawnPicture(planted) : pm);
    }
    return icon;
}

void LandOverviewScreen::buildBoard()
{
    // 1050 buttons are made at the first showing, not at start-up, sized to the screen.
    const QSize size = boardButtonSize(screen()->availableGeometry().size());
    for (int page = 0; page < kBoardPages; ++page) {
        auto* grid = static_cast<QGridLayout*>(m_pages->widget(page)->layout());
        // Minimum cell sizes keep every page's grid at full size even where trailing buttons are
        // hidden.
        for (int c = 0; c < kBoardColumns; ++c) grid->setColumnMinimumWidth(c, size.width());
        for (int r = 0; r < kBoardRows; ++r) grid->setRowMinimumHeight(r, size.height());
    }
    m_buttons.reserve(kBoardButtons);
    for (int k = 1; k <= kBoardButtons; ++k) {
        // boardPosition has a value for every k from 1 to kBoardButtons, so this dereference
        // cannot be empty.
        const BoardPosition at = *boardPosition(k);
        QWidget* page = m_pages->widget(at.page - 1);
        auto* b = new QToolButton(page);
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setFixedSize(size);
        b->setIconSize(kPictureSize);
        b->setAutoRaise(false);
        b->hide();
        static_cast<QGridLayout*>(page->layout())->addWidget(b, at.row - 1, at.column - 1, Qt::AlignLeft | Qt::AlignTop);
        // The button's text is read at click time, so after a refresh renumbers the buttons, a
        // click shows the number now on the button.
        connect(b, &QToolButton::clicked, this, [this, b] { showSummary(b->text()); });
        m_buttons << b;
    }
}

void LandOverviewScreen::refresh()
{
    if (m_buttons.isEmpty()) buildBoard();
    QList<BoardPlot> plots;
    // When run returns false, every button keeps its previous number and picture.
    if (!run([&] { plots = LandOverviewService(session()).board(kBoardButtons); })) return;
    // Buttons past the last number keep what they showed.
    for (int i = 0; i < plots.size(); ++i) {
        // The service query is limited to kBoardButtons rows, so index i always has a button.
        QToolButton* b = m_buttons.at(i);
        b->setText(plots.at(i).number);
        b->setIcon(picture(plots.at(i).planted));
        b->show();
    }
}

void LandOverviewScreen::showSummary(const QString& number)
{
    QString text;
    // When run returns false, the summary keeps its previous text.
    if (!run([&] { text = LandOverviewService(session()).summary(number); })) return;
    m_summary->setPlainText(text);
}

}  // namespace arv
