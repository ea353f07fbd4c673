#pragma once
#include "widgets/screen.h"

class QDateEdit;
class QPlainTextEdit;

namespace arv {

class ListGrid;

// 查看通知: the notices of the last seven days and today; the highlighted
// notice's text below the list.
class NoticeViewScreen : public Screen {
    Q_OBJECT
public:
    explicit NoticeViewScreen(ScreenContext& context, QWidget* parent = nullptr);

    ListGrid* grid() const { return m_grid; }

protected:
    void refresh() override;

private:
    void reload();
    void showRow(int row);

    QDateEdit* m_from;
    QDateEdit* m_to;
    ListGrid* m_grid;
    QPlainTextEdit* m_text;
};

}  // namespace arv
