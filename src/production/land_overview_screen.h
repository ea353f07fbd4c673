#pragma once
#include <QIcon>
#include <QList>

#include "widgets/screen.h"

class QTabWidget;
class QTextEdit;
class QToolButton;

namespace arv {

// 综合信息查看: every land number as a picture button on fifteen pages, and
// the summary of the number the user clicks. Only reads.
class LandOverviewScreen : public Screen {
    Q_OBJECT
public:
    explicit LandOverviewScreen(ScreenContext& context, QWidget* parent = nullptr);

    QTabWidget* pages() const { return m_pages; }
    // The button of the k-th number (k = 1..1050), nullptr before the first showing.
    QToolButton* button(int k) const;
    QString summaryText() const;
    // Shows the summary of a number (what clicking its button does).
    void showSummary(const QString& number);

protected:
    void refresh() override;

private:
    void buildBoard();
    QIcon picture(bool planted);

    QTabWidget* m_pages;
    QTextEdit* m_summary;
    QList<QToolButton*> m_buttons;
    QIcon m_planted, m_notPlanted;
};

}  // namespace arv
