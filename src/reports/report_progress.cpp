/*
 * Runs a report's counting pass under a modal progress dialog: prepareWithProgress sizes a session
 * to the report's row count and passes StreamedReport::prepare a callback that forwards each step,
 * so cancelling the dialog makes the callback return false.
 */
#include "report_progress.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace arv::report {

ProgressSession::ProgressSession(QWidget *parent, const QString &label, int maximum)
    : dialog_(std::make_unique<QProgressDialog>(label, QStringLiteral("取消"), 0, std::max(1, maximum), parent))
{
    dialog_->setWindowTitle(QStringLiteral("请稍候"));
    // Application-modal: a second print-out cannot start while this one is running.
    dialog_->setWindowModality(Qt::ApplicationModal);
    // Shown only if the work is still going after 400 ms.
    dialog_->setMinimumDuration(400);
    // Kept open at its value when the maximum is reached, since the total can change between
    // steps.
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    dialog_->setValue(0);
}

ProgressSession::~ProgressSession() = default;

bool ProgressSession::step(int done, int total)
{
    // The maximum follows the latest total and is at least 1, so a total of 0 still gives a plain
    // bar rather than a busy indicator.
    if (dialog_->maximum() != std::max(1, total))
        dialog_->setMaximum(std::max(1, total));
    dialog_->setValue(std::min(done, dialog_->maximum()));
    // Lets the dialog paint and receive the cancel click between steps.
    QCoreApplication::processEvents();
    return !dialog_->wasCanceled();
}

std::optional<StreamedReport> prepareWithProgress(const Report &report, QWidget *parent)
{
    ProgressSession session(parent, QStringLiteral("正在生成报表…"), report.rowCount());
    return StreamedReport::prepare(report, [&session](int done, int total) { return session.step(done, total); });
}

}  // namespace arv::report
