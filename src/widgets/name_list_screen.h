#pragma once
#include "data/name_list_service.h"
#include "widgets/screen.h"

class QLineEdit;

namespace arv {

class ListGrid;

// The screen of a one-column name list: the list, one input, 新增, 删除 and the
// exit button, captions and hints from the list's description. Fixed size,
// on top, opens centred on the window it was opened from.
class NameListScreen : public Screen {
    Q_OBJECT
public:
    NameListScreen(ScreenContext& context, const NameList& list, QWidget* parent = nullptr);

    ListGrid* grid() const { return m_grid; }

protected:
    void refresh() override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildHeading();
    void reload(int row = 0);
    void add();
    void remove();
    NameListService service() const { return NameListService(session(), m_list); }

    const NameList& m_list;
    ListGrid* m_grid;
    QLineEdit* m_name;
};

}  // namespace arv
