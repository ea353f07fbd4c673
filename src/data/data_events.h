#pragma once
#include <QObject>
#include <atomic>

namespace arv {

// Tells open screens that data they show has changed. One per session; every
// service that writes the funds ledger reports it here. The signal comes from
// the event loop after the action, so its transaction has ended and several
// writes of one action give one signal.
class DataEvents : public QObject {
    Q_OBJECT
public:
    // Called by services after writing the funds ledger.
    void ledgerWritten();
    // Grows with every reported write (a screen compares it with what it showed).
    quint64 ledgerWrites() const { return m_ledgerWrites; }

signals:
    void ledgerChanged();

private:
    std::atomic<quint64> m_ledgerWrites{0};
    std::atomic<bool> m_pending{false};
};

}  // namespace arv
