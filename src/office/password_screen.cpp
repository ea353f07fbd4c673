/*
 * Builds the password-change window: three masked fields, a change button and a quit button.
 * change reads the three texts and hands them to a PasswordService for the current session inside
 * run. Only when run returns true are the fields emptied and the window closed. hideEvent empties
 * them as well, so a window hidden in any way keeps no typed password.
 */
#include "office/password_screen.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "office/office_widgets.h"
#include "office/password_service.h"

namespace arv {

namespace {
QLineEdit* passwordField(const char* name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setEchoMode(QLineEdit::Password);
    // Uses the same cap the service refuses beyond, so a field cannot hold more characters than
    // the service accepts.
    edit->setMaxLength(PasswordService::kMaxLength);
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));  // '*'
    return edit;
}
}  // namespace

PasswordScreen::PasswordScreen(ScreenContext& context, QWidget* parent) : Screen(context, parent)
{
    setObjectName(QStringLiteral("passwordScreen"));
    setWindowTitle(QStringLiteral("修改密码"));
    setWindowFlags(officeWindowFlags() | Qt::MSWindowsFixedSizeDialogHint);

    m_old = passwordField("oldEdit", this);
    m_new = passwordField("newEdit", this);
    m_repeated = passwordField("repeatEdit", this);
    auto* changeButton = new QPushButton(QStringLiteral("修改密码"), this);
    changeButton->setObjectName(QStringLiteral("changeButton"));
    auto* quitButton = new QPushButton(QStringLiteral("直接退出"), this);
    quitButton->setObjectName(QStringLiteral("quitButton"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("原  密  码"), m_old);
    form->addRow(QStringLiteral("新  密  码"), m_new);
    form->addRow(QStringLiteral("确认新密码"), m_repeated);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(changeButton);
    buttons->addWidget(quitButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setMinimumWidth(280);

    connect(changeButton, &QPushButton::clicked, this, &PasswordScreen::change);
    connect(quitButton, &QPushButton::clicked, this, &QWidget::close);
}

void PasswordScreen::change()
{
    // The texts are copied before the lambda, which captures them by reference and runs at once
    // inside run.
    const QString oldPw = m_old->text();
    const QString newPw = m_new->text();
    const QString repeated = m_repeated->text();
    // When run returns false the method returns here, so the typed text stays in the fields for
    // correction.
    if (!run([&] { PasswordService(session()).change(oldPw, newPw, repeated); }, PasswordService::successMessage()))
        return;
    clearFields();
    close();
}

void PasswordScreen::hideEvent(QHideEvent* event)
{
    // Emptied before the base handler runs, on every hide and not only after a successful change.
    clearFields();
    Screen::hideEvent(event);
}

void PasswordScreen::clearFields()
{
    m_old->clear();
    m_new->clear();
    m_repeated->clear();
}

}  // namespace arv
