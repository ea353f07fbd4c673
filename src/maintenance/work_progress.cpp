/*
 * Drives a modal progress bar while long work runs on the interface thread. The constructor shows
 * the dialog at once, step scales progress to the bar's range and lets pending events run, and
 * callback hands step to code that reports progress as a CopyProgress.
 */
#include "maintenance/work_progress.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace arv {

WorkProgress::WorkProgress(QWidget* parent, const QString& label)
    : m_dialog(new QProgressDialog(label, QString(), 0, 1000, parent))
{
    m_dialog->setWindowTitle(QStringLiteral("请稍候"));
    m_dialog->setWindowModality(Qt::ApplicationModal);
    m_dialog->setCancelButton(nullptr);
    m_dialog->setMinimumDuration(0);
    m_dialog->setAutoClose(false);
    m_dialog->setValue(0);
    m_dialog->show();
    // Lets the dialog paint before the caller's work holds up the event loop.
    QCoreApplication::processEvents();
    m_shown.start();
}

WorkProgress::~WorkProgress()
{
    m_dialog->close();
    delete m_dialog;
}

void WorkProgress::step(qint64 done, qint64 total)
{
    // Scaled to 0–1000: done 3 of 8 gives 3000/8 = 375. A total of 0 gives 0 instead of dividing
    // by zero, and done above total is capped at 1000.
    m_dialog->setValue(total > 0 ? int(qMin<qint64>(1000, done * 1000 / total)) : 0);
    QCoreApplication::processEvents();
}

CopyProgress WorkProgress::callback()
{
    // The lambda holds this, so it must not be called after the WorkProgress is destroyed.
    return [this](qint64 done, qint64 total) { step(done, total); };
}

}  // namespace arv
