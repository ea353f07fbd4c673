/*
 * Declares the summary window. Its accessors expose the set list, the tabs, the chosen box and the
 * per-tab grids and labels. resultGrid and totalsLabel index lists holding one entry per tab, so
 * tab must lie below the tab count.
 */
#pragma once
#include <QList>

#include "widgets/screen.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace arv {

class ListGrid;

// 账套信息汇总: the data of the chosen account sets summed on eleven tabs.
class SummaryScreen : public Screen {
    Q_OBJECT
public:
    explicit SummaryScreen(ScreenContext& context, QWidget* parent = nullptr);

    ListGrid* setGrid() const { return m_sets; }
    QTabWidget* tabs() const { return m_tabs; }
    ListGrid* resultGrid(int tab) const { return m_grids.at(tab); }
    QLabel* totalsLabel(int tab) const { return m_totals.at(tab); }
    QPlainTextEdit* chosenBox() const { return m_chosen; }

    void summarize();

protected:
    void refresh() override;

private:
    ListGrid* m_sets;
    QPushButton* m_run;
    QPlainTextEdit* m_chosen;
    QTabWidget* m_tabs;
    // These hold one entry per tab, in tab order, both filled in the constructor's single loop.
    QList<ListGrid*> m_grids;
    QList<QLabel*> m_totals;
};

}  // namespace arv
