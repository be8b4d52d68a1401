/*
 * Reads a connected socket's peer address and port once with getpeername and keeps them in a
 * PeerAddress. An IPv4-mapped IPv6 address is folded to plain IPv4. text() and budgetKey() only
 * read the stored fields: one formats them for log lines, the other gives the key connections are
 * counted by.
 */
#include "peeraddress.h"

#include <algorithm>
#include <arpa/inet.h>
#include <sys/socket.h>

namespace ravel::server {

PeerAddress PeerAddress::ofSocket(qintptr descriptor)
{
    sockaddr_storage storage{};
    socklen_t size = sizeof storage;
    PeerAddress peer;
    // When getpeername fails, the result keeps a null address and port 0.
    if (::getpeername(int(descriptor), reinterpret_cast<sockaddr *>(&storage), &size) != 0)
        return peer;
    peer.address = QHostAddress(reinterpret_cast<const sockaddr *>(&storage));
    if (storage.ss_family == AF_INET)
        peer.port = ntohs(reinterpret_cast<const sockaddr_in &>(storage).sin_port);
    else if (storage.ss_family == AF_INET6)
        peer.port = ntohs(reinterpret_cast<const sockaddr_in6 &>(storage).sin6_port);
    bool mapped = false;
    const quint32 ipv4 = peer.address.toIPv4Address(&mapped);
    if (mapped)
        peer.address = QHostAddress(ipv4);
    return peer;
}

QString PeerAddress::text() const
{
    if (address.protocol() == QAbstractSocket::IPv6Protocol)
        return QStringLiteral("[%1]:%2").arg(address.toString()).arg(port);
    return QStringLiteral("%1:%2").arg(address.toString()).arg(port);
}

QString PeerAddress::budgetKey() const
{
    if (address.protocol() != QAbstractSocket::IPv6Protocol)
        return address.toString();
    Q_IPV6ADDR bytes = address.toIPv6Address();
    // Bytes 8 to 15 are zeroed to keep the first 64 bits. For example, 2001:db8:1:2:aa:bb:cc:dd
    // becomes "2001:db8:1:2::/64".
    std::fill(bytes.c + 8, bytes.c + 16, quint8(0));
    return QHostAddress(bytes).toString() + QStringLiteral("/64");
}

} // namespace ravel::server
