#pragma once
#include "widgets/screen.h"

class QTextBrowser;

namespace arv {

// 软件说明书: the user guide shipped beside the programs, read-only.
class UserGuideScreen : public Screen {
    Q_OBJECT
public:
    explicit UserGuideScreen(ScreenContext& context, QWidget* parent = nullptr);

    QTextBrowser* browser() const { return m_browser; }

protected:
    void refresh() override;

private:
    QTextBrowser* m_browser;
};

}  // namespace arv
