#pragma once
#include "widgets/screen.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace arv {

class KeyFilteredEdit;
class ListGrid;
class PickList;

// 土地/单株编号管理: the land and single-plant numbers with their rent. It
// acts on the row whose values it loaded into the inputs.
class LandScreen : public Screen {
    Q_OBJECT
public:
    explicit LandScreen(ScreenContext& context, QWidget* parent = nullptr);

    ListGrid* grid() const { return m_grid; }
    // Key of the row loaded into the inputs (-1: none).
    qint64 loadedKey() const { return m_loadedKey; }

signals:
    // A rent was booked through the funds ledger (true: as an expense); the
    // funds screen empties its entry as its own 出账 / 入账 does.
    void rentBooked(bool expense);

protected:
    void refresh() override;

private:
    void reload();
    void loadRow(int row);
    void singlePlantToggled(bool on);
    void typeChosen();
    void emptyInputs();
    void add();
    void modify();
    void remove();

    ListGrid* m_grid;
    PickList* m_unit;
    QLineEdit* m_number;
    QCheckBox* m_singlePlant;
    KeyFilteredEdit* m_area;
    PickList* m_type;
    KeyFilteredEdit* m_rent;
    QLineEdit* m_remark;
    qint64 m_loadedKey = -1;
};

}  // namespace arv
