#pragma once
#include "widgets/screen.h"

namespace arv {

// 关于: product name, version and fields of use; it only closes.
class AboutScreen : public Screen {
    Q_OBJECT
public:
    explicit AboutScreen(ScreenContext& context, QWidget* parent = nullptr);

    static QString productName();
    static QString versionText();
    // The version of the installed programs (the same as --version and the package).
    static QString programVersionText();
    static QString fieldsOfUse();
};

}  // namespace arv
