#pragma once
#include <QObject>

class QComboBox;
class QLineEdit;

namespace arv {

// Key filters of the funds screen's inputs. An amount takes only the digits
// 0 to 9, "." and Backspace; a pick-only list takes no typing but Backspace.
// Keys that type nothing (arrows, Tab, Return) pass; pasting, dropping and
// input methods are shut off as well, so nothing else gets in.
class FundsKeyFilter : public QObject {
    Q_OBJECT
public:
    enum class Mode { Amount, PickOnly };

    static void installAmount(QLineEdit* edit);
    static void installPickOnly(QComboBox* combo);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FundsKeyFilter(Mode mode, QObject* parent) : QObject(parent), m_mode(mode) {}
    static void shutOffOtherInput(QLineEdit* edit);

    Mode m_mode;
};

}  // namespace arv
