#pragma once
// What every benchmark shares: one output stream, best and median of several
// runs, a line beside the raw engine's figure, and (where the widgets are
// built in) a prompter that writes messages instead of showing them.
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <algorithm>
#include <functional>
#include <utility>
#include <malloc.h>

#ifdef QT_WIDGETS_LIB
#include <QCoreApplication>
#include <QWidget>

#include "widgets/prompter.h"
#endif

namespace arv::bench {

inline QTextStream out(stdout);

// Argument `i` of the command line when it is a positive number, else `fallback`.
inline int argOr(const QStringList& args, int i, int fallback)
{
    return args.size() > i && args[i].toInt() > 0 ? args[i].toInt() : fallback;
}

// Milliseconds: the best and the median of the runs.
struct Stats {
    double best = 0;
    double median = 0;
};

// "  what   best … ms, median … ms   (…× raw)".
inline void line(const QString& what, const Stats& s, const Stats* raw = nullptr, int width = 50)
{
    out << QStringLiteral("  %1 best %2 ms, median %3 ms").arg(what, -width).arg(s.best, 8, 'f', 2).arg(s.median, 8, 'f', 2);
    if (raw && raw->best > 0) out << QStringLiteral("   (%1× raw)").arg(s.best / raw->best, 0, 'f', 1);
    out << "\n";
    out.flush();
}

inline Stats statsOf(QList<double> ms)
{
    if (ms.isEmpty()) return {};
    std::sort(ms.begin(), ms.end());
    return {ms.first(), ms.at(ms.size() / 2)};
}

// Runs `f` `runs` times; the time of one run each.
template <class F> Stats timed(F&& f, int runs)
{
    QList<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        ms << t.nsecsElapsed() / 1e6;
    }
    return statsOf(ms);
}

// The same, written as a line named `what`.
template <class F> Stats timed(const QString& what, F&& f, int runs = 3)
{
    const Stats s = timed(std::forward<F>(f), runs);
    line(what, s, nullptr, 44);
    return s;
}

// Runs `fn` `n` times per run; the time of one call.
inline Stats perCall(int runs, int n, const std::function<void()>& fn)
{
    const Stats s = timed([&] { for (int i = 0; i < n; ++i) fn(); }, runs);
    return {s.best / n, s.median / n};
}


// The machine's load average over the last minute (figures under load are noisy).
inline double loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? f.readAll().split(' ').value(0).toDouble() : -1;
}

// A kB figure of /proc/self/status ("VmHWM:" the peak, "VmRSS:" now); -1 without one.
inline long statusKb(const char* field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith(field)) return l.mid(int(qstrlen(field))).trimmed().split(' ').first().toLong();
    return -1;
}

// Starts a new peak: what was held before (data generation) does not count.
inline void resetPeak()
{
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

#ifdef QT_WIDGETS_LIB
// Answers yes to every question and writes messages to the output.
class QuietPrompter : public Prompter {
public:
    void inform(QWidget*, const QString& text, const QString& = {}) override { out << "  message: " << text << "\n"; }
    void error(QWidget*, const QString& text) override { out << "  error: " << text << "\n"; }
    bool ask(QWidget*, const QString&, const QString&, bool) override { return true; }
};

// Lets queued work (layout, list loading) run.
inline void settleEvents()
{
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// A screen hidden and shown again, settled and painted, `runs` times;
// `beforeShow` runs while it is hidden.
inline Stats shownAndPainted(QWidget& screen, int runs, const std::function<void()>& beforeShow = {})
{
    return timed([&] {
        screen.hide();
        if (beforeShow) beforeShow();
        screen.show();
        settleEvents();
        screen.grab();
    }, runs);
}
#endif

}  // namespace arv::bench
