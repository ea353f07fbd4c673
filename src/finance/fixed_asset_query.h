#pragma once
#include <QDialog>

#include "data/session.h"

class QComboBox;
class QLineEdit;

namespace arv {

class ListGrid;
class PickList;
class Prompter;

// 固定资产查询: one field, an operator for the numeric fields and a value;
// the assets found are listed below.
class FixedAssetQuery : public QDialog {
    Q_OBJECT
public:
    FixedAssetQuery(Session& session, Prompter& prompter, QWidget* parent = nullptr);

    ListGrid* grid() const { return m_grid; }
    void search();

private:
    void fieldChanged();

    Session& m_session;
    Prompter& m_prompter;
    PickList* m_field;
    PickList* m_operator;
    QLineEdit* m_value;
    ListGrid* m_grid;
};

}  // namespace arv
