#pragma once
#include <QList>
#include <QString>
#include <optional>

namespace arv {

// What a program says about itself for --help.
struct ProgramHelp {
    struct Option {
        QString names;     // "--folder 文件夹"
        QString meaning;
        bool takesValue = false;
    };
    QString program;       // arvimo
    QString usage;         // what follows the program name: "[选项]"
    QString about;         // what it does, one paragraph or more
    QList<Option> options; // beyond --help and --version
    QString exitCodes;     // "  0  ...\n  1  ..."
    bool qtOptions = true; // a window program: Qt's own options pass through
    // A command program: options before the command are looked at, unknown
    // ones and everything from the command on are the program's to judge.
    bool checksOwnOptions = false;
};

// The full --help text.
QString helpText(const ProgramHelp& help);
// "arvimo 0.1": the --version line.
QString versionLine(const QString& program);

// Looks at the command line before any window or display is needed:
// --help / -h and --version / -v print their text to standard output and give
// exit code 0; an unknown long option prints a message to standard error and
// gives 2. Nothing to answer: std::nullopt, and the program goes on.
std::optional<int> answerInfoOptions(int argc, char* argv[], const ProgramHelp& help);

// The exit code for a wrong command line.
constexpr int kUsageExitCode = 2;

}  // namespace arv
