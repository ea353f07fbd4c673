#include "data/data_events.h"

namespace arv {

void DataEvents::ledgerWritten()
{
    // Services may run on a worker's thread; the signal comes on this object's.
    if (m_pending.exchange(true)) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_pending = false;
            emit ledgerChanged();
        },
        Qt::QueuedConnection);
}

}  // namespace arv
