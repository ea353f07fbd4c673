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
    static QString fieldsOfUse();
};

}  // namespace arv
