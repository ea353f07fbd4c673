#pragma once
#include "data/name_list_service.h"
#include "widgets/screen.h"

class QLineEdit;

namespace arv {

class ListGrid;

// The screen of a one-column name list: the list, one input, 新增, 删除 and the
// exit button, captions and hints from the list's description. Fixed size,
// on top unless the description says otherwise, opens centred on the window
// it was opened from. A description with a list beside it shows both lists
// side by side, each with its own input and buttons.
class NameListScreen : public Screen {
    Q_OBJECT
public:
    NameListScreen(ScreenContext& context, const NameList& list, QWidget* parent = nullptr);

    // The grid of the first list, or of the list beside it (panel 1).
    ListGrid* grid(int panel = 0) const { return m_panels.value(panel).grid; }

protected:
    void refresh() override;

private:
    struct Panel {
        const NameList* list = nullptr;
        ListGrid* grid = nullptr;
        QLineEdit* name = nullptr;
    };

    QWidget* buildHeading();
    // One list's group (or the window itself): grid, input and buttons.
    QLayout* buildPanel(const NameList& list, QWidget* box, bool withExit);
    void reload(int panel);
    void add(int panel);
    void remove(int panel);
    NameListService service(int panel) const { return NameListService(session(), *m_panels[panel].list); }

    const NameList& m_list;
    QList<Panel> m_panels;
};

}  // namespace arv
