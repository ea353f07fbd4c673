#include "widgets/prompter.h"

#include <QApplication>
#include <QMessageBox>

namespace arv {

void DialogPrompter::inform(QWidget* parent, const QString& text, const QString& title)
{
    QMessageBox box(title.isEmpty() ? QMessageBox::NoIcon : QMessageBox::Information,
                    title.isEmpty() ? QApplication::applicationName() : title, text, QMessageBox::Ok, parent);
    box.exec();
}

void DialogPrompter::error(QWidget* parent, const QString& text)
{
    QMessageBox::critical(parent, QApplication::applicationName(), text);
}

bool DialogPrompter::ask(QWidget* parent, const QString& title, const QString& text, bool yesNo)
{
    const auto buttons = yesNo ? (QMessageBox::Yes | QMessageBox::No) : (QMessageBox::Ok | QMessageBox::Cancel);
    QMessageBox box(QMessageBox::Question, title, text, buttons, parent);
    const int answer = box.exec();
    return answer == QMessageBox::Ok || answer == QMessageBox::Yes;
}

}  // namespace arv
