#pragma once
#include <QString>
#include <QStringList>

class QWidget;

namespace arv {

class Prompter;

// Calculator programs tried in this order.
QStringList calculatorCandidates();
// Absolute path of the first calculator installed (PATH lookup), or empty.
QString findCalculator(const QStringList& candidates = calculatorCandidates());
// Starts the calculator by absolute path without a shell; says so when none
// is installed or it cannot be started.
void startCalculator(Prompter& prompter, QWidget* parent);

// The user guide beside the programs, or in the installed package's data folder.
QString userGuidePath(const QString& programDir);

}  // namespace arv
