#pragma once
#include <QElapsedTimer>
#include <QString>

#include "data/account_set_copy.h"

class QProgressDialog;
class QWidget;

namespace arv {

// A modal progress dialog for long work on the user-interface thread: the
// callback moves the bar and lets the windows repaint; the modality keeps
// the user from starting anything else meanwhile.
class WorkProgress {
public:
    WorkProgress(QWidget* parent, const QString& label);
    ~WorkProgress();
    WorkProgress(const WorkProgress&) = delete;
    WorkProgress& operator=(const WorkProgress&) = delete;

    CopyProgress callback();
    void step(qint64 done, qint64 total);

private:
    QProgressDialog* m_dialog;
    QElapsedTimer m_shown;
};

}  // namespace arv
