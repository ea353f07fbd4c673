#pragma once
#include <QList>

#include "widgets/screen.h"

class QCheckBox;
class QPushButton;

namespace arv {

class PickList;

// 帐套基础数据导入: copies the chosen base-data items from one account set into another.
class ImportScreen : public Screen {
    Q_OBJECT
public:
    explicit ImportScreen(ScreenContext& context, QWidget* parent = nullptr);

    PickList* sourceBox() const { return m_source; }
    PickList* targetBox() const { return m_target; }
    const QList<QCheckBox*>& itemBoxes() const { return m_items; }

    void importChosen();

protected:
    void refresh() override;

private:
    PickList* m_source;
    PickList* m_target;
    QList<QCheckBox*> m_items;  // in the order of ImportService::items()
    QPushButton* m_import;
    QPushButton* m_exit;
};

}  // namespace arv
