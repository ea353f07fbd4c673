#pragma once
#include "widgets/screen.h"

class QDateEdit;
class QLineEdit;
class QPlainTextEdit;

namespace arv {

class ListGrid;

// 个人备忘录: the current user's memo entries; 记录 adds one on the picked
// day, 修改 and 删除 act on the current row of the list.
class MemoScreen : public Screen {
    Q_OBJECT
public:
    explicit MemoScreen(ScreenContext& context, QWidget* parent = nullptr);

    ListGrid* grid() const { return m_grid; }
    // Row key of the current row, the entry 修改 and 删除 act on (-1: none).
    qint64 loadedKey() const { return m_loadedKey; }

protected:
    void refresh() override;

private:
    void listAll();
    void listDay();
    void load(int row);
    void clearFields();
    void record();
    void modify();
    void remove();

    QDateEdit* m_day;
    ListGrid* m_grid;
    QLineEdit* m_title;
    QPlainTextEdit* m_content;
    qint64 m_loadedKey = -1;
};

}  // namespace arv
