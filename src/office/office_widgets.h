#pragma once
#include <QList>
#include <QString>
#include <Qt>

#include "widgets/row_set_model.h"

class QDateEdit;
class QLabel;
class QWidget;

namespace arv {

// What the office screens share: fixed-size windows on top of the others, a
// bold heading, the notice grid's columns and the date pickers.
Qt::WindowFlags officeWindowFlags();
QLabel* headingLabel(const QString& text, QWidget* parent);
QList<GridColumn> noticeColumns();
QDateEdit* officeDatePicker(const QString& format, QWidget* parent);

}  // namespace arv
