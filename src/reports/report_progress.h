#pragma once
#include "report_engine.h"

#include <QString>

#include <memory>

class QProgressDialog;
class QWidget;

namespace arv::report {

// A progress dialog for long layouts and outputs: it appears only when the
// work takes a moment, keeps the program painting between steps and offers
// "取消".
class ProgressSession {
public:
    ProgressSession(QWidget *parent, const QString &label, int maximum);
    ~ProgressSession();
    ProgressSession(const ProgressSession &) = delete;
    ProgressSession &operator=(const ProgressSession &) = delete;

    // Shows `done` of `total`; false once the user cancelled.
    bool step(int done, int total);

private:
    std::unique_ptr<QProgressDialog> dialog_;
};

// The counting pass of a report under a progress dialog; std::nullopt when cancelled.
std::optional<StreamedReport> prepareWithProgress(const Report &report, QWidget *parent);

}  // namespace arv::report
