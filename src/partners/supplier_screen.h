#pragma once
#include <QList>

#include "widgets/screen.h"

class QLineEdit;
class QPushButton;

namespace arv {

class ListGrid;

// 供应商信息: the suppliers' address book. It acts on the row whose values
// it loaded into the inputs.
class SupplierScreen : public Screen {
    Q_OBJECT
public:
    explicit SupplierScreen(ScreenContext& context, QWidget* parent = nullptr);

    ListGrid* grid() const { return m_grid; }
    // Key of the row loaded into the inputs (-1: none).
    qint64 loadedKey() const { return m_loadedKey; }

protected:
    void refresh() override;

private:
    void reload();
    void loadRow(int row);
    void emptyInputs();
    void add();
    void modify();
    void remove();

    ListGrid* m_grid;
    QList<QLineEdit*> m_inputs;  // in the order of the columns
    QPushButton* m_modifyButton;
    qint64 m_loadedKey = -1;
};

}  // namespace arv
