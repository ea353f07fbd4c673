#pragma once
#include "finance/fixed_asset_register.h"
#include "widgets/screen.h"

namespace arv {

class ListGrid;

// 固定资产: the list of all assets, the entry to the register window in its
// three modes and to the query window.
class FixedAssetScreen : public Screen {
    Q_OBJECT
public:
    explicit FixedAssetScreen(ScreenContext& context, QWidget* parent = nullptr);

    ListGrid* grid() const { return m_grid; }
    void reload();
    // The register window over this list (shown modally by the toolbar).
    std::unique_ptr<FixedAssetRegister> makeRegister(FixedAssetRegister::Mode mode);

protected:
    void refresh() override;

private:
    void openRegister(FixedAssetRegister::Mode mode);
    void openQuery();

    ListGrid* m_grid;
};

}  // namespace arv
