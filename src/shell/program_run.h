#pragma once
#include <QString>
#include <functional>

namespace arv {

class AppShell;
class Prompter;

// The run of arvimo on the QApplication that exists: starts the shell from
// the settings of `programDir`, runs the event loop until the user leaves,
// and returns the exit code. `started` (tests) sees the shell once it stands.
int runArvimo(const QString& programDir, Prompter& prompter,
              const std::function<void(AppShell&)>& started = {});

}  // namespace arv
