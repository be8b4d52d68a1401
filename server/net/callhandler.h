#pragma once
// What a connection's session asks of the server behind it: the reply to one
// call, and how late to answer a handshake that carried credentials. The
// connection layer runs no method and applies no rule of its own.

#include "server/storage/storage.h"
#include "service/transferrecords.h"
#include "service/wiremessages.h"

#include <QByteArray>
#include <QString>

namespace ravel::server {

class CallHandler {
public:
    struct LoginVerdict {
        int delayMs = 0;    // how late to answer the handshake
        int failures = 0;   // failures now counted for its machine or address (0 after a match)
    };

    virtual ~CallHandler() = default;

    // A call body as it came from the wire, on a connection whose handshake
    // established user (null before login) and verifiedMachine (the machine
    // ID whose registered credentials it carried, else empty). Throws
    // ProtocolError on a malformed body.
    virtual Reply call(Storage &storage, const TSonucBilgisi *user, const QString &verifiedMachine,
                       const QByteArray &body) const = 0;

    // Counts one handshake with credentials; matched: they are the machine's
    // registered ones.
    virtual LoginVerdict loginAttempt(const QString &machineId, const QString &peer, bool matched) const = 0;
};

} // namespace ravel::server
