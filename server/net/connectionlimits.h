#pragma once
// The limits every application connection is held to (ravel-appserver's
// options; see docs/server.md, "Connections").

#include "service/frame.h"

#include <QtGlobal>

namespace ravel::server {

struct ConnectionLimits {
    int idleTimeoutMs = 300 * 1000;               // silence before a connection is dropped
    int handshakeTimeoutMs = 5 * 1000;            // from accept until the Hello frame is in
    int frameTimeoutMs = 60 * 1000;               // one request frame from its first byte to its last
    int writeTimeoutMs = 60 * 1000;               // a reply that makes no progress this long is given up
    qint64 maxRequestFrame = 16LL * 1024 * 1024;  // larger requests are refused unread
    qint64 maxFrameBeforeLogin = 8 * 1024;        // the same before the connection has authenticated
    qint64 maxReplyFrame = kDefaultMaxFrame;      // larger replies become an error reply: clients read no more
    int maxConnections = 1000;                    // open at once on the application port
    int maxConnectionsPerAddress = 128;           // from one IPv4 address or IPv6 /64
};

} // namespace ravel::server
