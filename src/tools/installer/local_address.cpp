#include "tools/installer/local_address.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QUdpSocket>

namespace arv {

QString primaryLocalAddress()
{
    {
        // Connecting a UDP socket sends nothing; it only picks the route and so
        // the address other computers reach this one by.
        QUdpSocket probe;
        probe.connectToHost(QHostAddress(QStringLiteral("192.0.2.1")), 9);
        if (probe.waitForConnected(1000)) {
            const QHostAddress a = probe.localAddress();
            if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback() && !a.isNull())
                return a.toString();
        }
    }
    for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
        const auto flags = iface.flags();
        if (!(flags & QNetworkInterface::IsUp) || (flags & QNetworkInterface::IsLoopBack)) continue;
        for (const QNetworkAddressEntry& entry : iface.addressEntries())
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol) return entry.ip().toString();
    }
    return {};
}

}  // namespace arv
