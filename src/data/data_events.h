#pragma once
#include <QObject>
#include <atomic>

namespace arv {

// Tells open screens that data they show has changed. One per session; the funds
// ledger reports each write here. The signal comes from
// the event loop after the action, so its transaction has ended and several
// writes of one action give one signal.
class DataEvents : public QObject {
    Q_OBJECT
public:
    // Called by the funds ledger after each write.
    void ledgerWritten();

signals:
    void ledgerChanged();

private:
    std::atomic<bool> m_pending{false};
};

}  // namespace arv
