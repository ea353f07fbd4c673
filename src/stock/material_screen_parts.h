#pragma once
// Widgets and the stock report shared by the material receipt and issue screens.
#include <QString>

#include "reports/report_layout.h"

class QDateEdit;
class QWidget;

namespace arv {

class ListGrid;
struct Session;

namespace material_screen {

// A date field with a calendar, in the system's date format.
QDateEdit* datePicker(QWidget* parent, const char* name);

// A sortable grid with the visible columns of `table`.
ListGrid* tableGrid(QWidget* parent, const char* name, const QString& table);

// The material stock report as it stands now, printed by the session's user.
report::Report stockReport(Session& session);

}  // namespace material_screen
}  // namespace arv
