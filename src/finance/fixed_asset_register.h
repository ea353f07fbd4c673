#pragma once
#include <QDialog>
#include <functional>

#include "finance/fixed_asset_service.h"

class QLabel;
class QPushButton;

namespace arv {

class KeyFilteredEdit;
class ListGrid;
class Prompter;

// 固定资产登记: the register window over the asset list's grid, in one of
// three modes. Moving here moves the list's current row; 修改 and 删除 act on
// the asset shown, by its key.
class FixedAssetRegister : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Manage, Register, Browse };

    // `reload` reads the list again (after a write).
    FixedAssetRegister(Session& session, Prompter& prompter, ListGrid* list, std::function<void()> reload, Mode mode,
                       QWidget* parent = nullptr);

    static QString heading(Mode mode);
    QString positionText() const;
    const AssetNavigator& navigator() const { return m_nav; }

private:
    bool act(const std::function<void()>& action);
    void showRow();
    void applyNavigator();
    void first();
    void last();
    void previous();
    void next();
    void addNew();
    void save();
    void modify();
    void remove();
    QStringList values() const;

    Session& m_session;
    Prompter& m_prompter;
    ListGrid* m_list;
    std::function<void()> m_reload;
    Mode m_mode;
    AssetNavigator m_nav;
    QList<KeyFilteredEdit*> m_fields;
    QLabel* m_position;
    QPushButton* m_first;
    QPushButton* m_previous;
    QPushButton* m_next;
    QPushButton* m_last;
    QPushButton* m_add;
    QPushButton* m_save;
};

}  // namespace arv
