#pragma once
#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>

namespace arv {

// The end of one outside program's run.
struct ProcessOutcome {
    bool started = false;   // false: missing, not executable, or not an absolute path
    bool timedOut = false;  // killed after the time limit
    int exitCode = -1;
    QString output;         // standard output and error, merged
    bool succeeded() const { return started && !timedOut && exitCode == 0; }
    // A short Chinese description of a failure, for messages.
    QString failureText(const QString& program) const;
};

// Runs outside programs by absolute path with an argument list, never through
// a shell, and hands each line of output to a callback as it arrives.
class ProcessRunner {
public:
    using LineSink = std::function<void(const QString& line)>;

    explicit ProcessRunner(LineSink sink = {}) : m_sink(std::move(sink)) {}

    ProcessOutcome run(const QString& program, const QStringList& arguments, const QByteArray& input = {},
                       int timeoutMs = 60000, const QProcessEnvironment& environment = {});

private:
    LineSink m_sink;
};

}  // namespace arv
