#pragma once
#include <QString>

namespace arv {

// The program's own icon on every window and in the task bar, from the PNG
// sizes built into the program (:/icons/<size>/<program>.png), so it shows
// without Qt's SVG support. The desktop file name lets Wayland task bars find
// the installed icon too.
void useProgramIcon(const QString& program);

}  // namespace arv
