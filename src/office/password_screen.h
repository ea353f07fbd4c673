#pragma once
#include "widgets/screen.h"

class QLineEdit;

namespace arv {

// 修改密码: the current user's login password. The hidden window keeps no
// typed password.
class PasswordScreen : public Screen {
    Q_OBJECT
public:
    explicit PasswordScreen(ScreenContext& context, QWidget* parent = nullptr);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void change();
    void clearFields();

    QLineEdit* m_old;
    QLineEdit* m_new;
    QLineEdit* m_repeated;
};

}  // namespace arv
