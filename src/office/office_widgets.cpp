/*
 * Small helpers shared by the office screens: window flags that give only a title, a system menu
 * and a close button and keep the window above others, a bold heading label, the three notice
 * columns read from 时间, 标题 and 内容, and a date editor with a calendar popup in the given format.
 */
#include "office/office_widgets.h"

#include <QDateEdit>
#include <QLabel>

namespace arv {

Qt::WindowFlags officeWindowFlags()
{
    return Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
           Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint;
}

QLabel* headingLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QList<GridColumn> noticeColumns()
{
    return {{QStringLiteral("时间"), QStringLiteral("时间")},
            {QStringLiteral("标题"), QStringLiteral("标题")},
            {QStringLiteral("内容"), QStringLiteral("内容")}};
}

QDateEdit* officeDatePicker(const QString& format, QWidget* parent)
{
    auto* d = new QDateEdit(parent);
    d->setCalendarPopup(true);
    d->setDisplayFormat(format);
    return d;
}

}  // namespace arv
