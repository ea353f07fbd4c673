#pragma once
#include "widgets/screen.h"

class QLineEdit;
class QPlainTextEdit;

namespace arv {

class ListGrid;

// 发布通知: the published notices, publishing a new one and withdrawing the
// highlighted one.
class NoticePublishScreen : public Screen {
    Q_OBJECT
public:
    explicit NoticePublishScreen(ScreenContext& context, QWidget* parent = nullptr);

    ListGrid* grid() const { return m_grid; }

protected:
    void refresh() override;

private:
    void reload();
    void publish();
    void withdraw();

    ListGrid* m_grid;
    QLineEdit* m_title;
    QPlainTextEdit* m_text;
};

}  // namespace arv
