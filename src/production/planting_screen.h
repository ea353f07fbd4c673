#pragma once
#include <functional>

#include "widgets/screen.h"

class QDateEdit;
class QLabel;

namespace arv {

class KeyFilteredEdit;
class ListGrid;

// 产品种植管理: plants a land or single-plant number from a seed or seedling
// lot of material stock, and ends or undoes plantings.
class PlantingScreen : public Screen {
    Q_OBJECT
public:
    explicit PlantingScreen(ScreenContext& context, QWidget* parent = nullptr);

    ListGrid* landGrid() const { return m_lands; }
    ListGrid* materialGrid() const { return m_materials; }
    ListGrid* plantingGrid() const { return m_plantings; }
    // Who edits a cell of the planting list (default: an input box); returns
    // false when the user cancels. For tests.
    using CellEditor = std::function<bool(const QString& title, QString& text)>;
    void setCellEditor(CellEditor editor) { m_editCell = std::move(editor); }

signals:
    // The wage screen, preset to a land (empty: no preset).
    void wagesWanted(const QString& land);
    // The work record screen, preset to a land (empty: no preset).
    void workRecordsWanted(const QString& land);

protected:
    void refresh() override;

private:
    void showMaterials();
    void showPlantings(bool byNumberDesc);
    void landChosen(int row);
    void add();
    void removeAndReceive();
    void removeAndMerge();
    void removeCompletely();
    void restart();
    void editCell(const QModelIndex& index);
    void askFollowUp();

    ListGrid* m_lands;
    ListGrid* m_materials;
    ListGrid* m_plantings;
    KeyFilteredEdit* m_quantity;
    QDateEdit* m_harvest;
    QLabel* m_landHint;
    CellEditor m_editCell;
};

}  // namespace arv
