/*
 * Starts one outside program by absolute path, feeds it optional input, and collects its merged
 * output line by line until it ends or its time runs out. The ProcessOutcome records whether it
 * started, whether it timed out and its exit code. failureText checks "not started" before "timed
 * out" before the exit code.
 */
#include "tools/installer/process_runner.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace arv {

QString ProcessOutcome::failureText(const QString& program) const
{
    if (!started) return QStringLiteral("无法启动程序：") + program;
    if (timedOut) return QStringLiteral("程序超时未结束，已终止：") + program;
    return QStringLiteral("程序 %1 出错（退出码 %2）").arg(program).arg(exitCode);
}

ProcessOutcome ProcessRunner::run(const QString& program, const QStringList& arguments, const QByteArray& input,
                                  int timeoutMs, const QProcessEnvironment& environment)
{
    ProcessOutcome outcome;
    // A bare name would be looked up in PATH: only absolute paths are started.
    if (!QDir::isAbsolutePath(program) || !QFileInfo(program).isExecutable()) return outcome;

    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!environment.isEmpty()) process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForStarted(10000)) return outcome;
    outcome.started = true;
    if (!input.isEmpty()) process.write(input);
    // Closing the input lets a program that reads it see its end instead of waiting for more.
    process.closeWriteChannel();

    QByteArray pending;
    // Passes on only complete lines: with "abc\nde" pending, "abc" goes out and "de" waits for
    // more output or the final flush; trimming also removes a trailing carriage return.
    auto deliver = [&](bool flushAll) {
        pending += process.readAll();
        qsizetype nl;
        while ((nl = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending.left(nl)).trimmed();
            pending.remove(0, nl + 1);
            outcome.output += line + QLatin1Char('\n');
            if (m_sink) m_sink(line);
        }
        if (flushAll && !pending.isEmpty()) {
            const QString line = QString::fromUtf8(pending).trimmed();
            pending.clear();
            outcome.output += line + QLatin1Char('\n');
            if (m_sink) m_sink(line);
        }
    };

    const QDeadlineTimer deadline(timeoutMs);
    // Waits in 200 ms slices, so the deadline is checked even while the program prints nothing.
    while (process.state() != QProcess::NotRunning) {
        if (deadline.hasExpired()) {
            process.kill();
            process.waitForFinished(5000);
            // started stays true, so failureText reports the timeout.
            outcome.timedOut = true;
            break;
        }
        process.waitForReadyRead(200);
        deliver(false);
    }
    deliver(true);
    // A crashed or killed program gets -1 instead of whatever exit code QProcess holds.
    outcome.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return outcome;
}

}  // namespace arv
