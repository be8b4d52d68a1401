#pragma once
// The address and port of a connection's peer, taken once at accept: log
// lines name the peer also after its socket is gone, and connections are
// counted per address.

#include <QHostAddress>
#include <QString>

namespace ravel::server {

struct PeerAddress {
    QHostAddress address;   // an IPv4-mapped IPv6 address is kept as IPv4
    quint16 port = 0;

    static PeerAddress ofSocket(qintptr descriptor);

    // "1.2.3.4:50412" or "[2001:db8::1]:50412".
    QString text() const;
    // The unit connections are counted by: the IPv4 address, or the /64
    // network of an IPv6 address (one host usually has all of it).
    QString budgetKey() const;
};

} // namespace ravel::server
