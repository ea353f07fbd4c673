#pragma once
#include <functional>

#include "widgets/screen.h"

class QLabel;
class QLineEdit;

namespace arv {

class KeyFilteredEdit;
class ListGrid;
class PhotoPanel;
class PickList;

// 规格或产量变化记录: survey entry with the photo panel. The photo stored is
// always the file at the chosen path.
class GrowthScreen : public Screen {
    Q_OBJECT
public:
    explicit GrowthScreen(ScreenContext& context, QWidget* parent = nullptr);

    ListGrid* grid() const { return m_grid; }
    // Who picks the photo file (default: the file dialog); for tests.
    void setFileChooser(std::function<QString()> chooser) { m_chooseFile = std::move(chooser); }

protected:
    void refresh() override;

private:
    void showRows(const QString& number, const QString& product);
    void numberChosen();
    void productChosen();
    void choosePhoto();
    void rowChosen(int row);
    void record();
    void remove();

    ListGrid* m_grid;
    PhotoPanel* m_photo;
    QLabel* m_photoTime;
    PickList* m_number;
    PickList* m_product;
    QLineEdit* m_spec;
    KeyFilteredEdit* m_quantity;
    QLineEdit* m_unit;
    QLineEdit* m_photoPath;
    std::function<QString()> m_chooseFile;
};

}  // namespace arv
