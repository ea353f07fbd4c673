#pragma once
#include "widgets/screen.h"

class QLineEdit;
class QPushButton;
class QTabWidget;

namespace arv {

class KeyFilteredEdit;
class ListGrid;
class PickList;

// 工作情况记录: the field diary with the material used by each work.
class WorkRecordScreen : public Screen {
    Q_OBJECT
public:
    explicit WorkRecordScreen(ScreenContext& context, QWidget* parent = nullptr);

    ListGrid* workGrid() const { return m_works; }
    ListGrid* materialGrid() const { return m_materials; }
    // Selects a land in the land list and lists its work (a land not listed
    // leaves the list without selection).
    void presetLand(const QString& land);

signals:
    // The temporary-worker wage screen is wanted.
    void wagesWanted(const QString& land);

protected:
    void refresh() override;

private:
    void showWorks(const QString& land);
    void showMaterials();
    void landChosen();
    void fillResponsible();
    void tabChanged(int index);
    void record();
    void remove();

    ListGrid* m_works;
    ListGrid* m_materials;
    ListGrid* m_plantings;
    QTabWidget* m_tabs;
    KeyFilteredEdit* m_quantity;
    PickList* m_land;
    PickList* m_work;
    KeyFilteredEdit* m_participants;
    PickList* m_responsible;
    PickList* m_status;
    QLineEdit* m_remark;
    QPushButton* m_recordButton;
    QPushButton* m_deleteButton;
};

}  // namespace arv
