#pragma once
// One handler per remote method, keyed by the method's name in the shared
// catalogue. Handlers read their arguments by the catalogue's parameter
// names (methodarguments.h), already checked against the catalogue.

#include "methodarguments.h"
#include "service/wiremessages.h"
#include "server/storage/storage.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

namespace ravel::server {

// What a handler works with during one call.
struct CallContext {
    Storage &storage;
    const TSonucBilgisi *user;   // the authenticated user; null before login
    // The machine ID whose registered user name and password the handshake
    // carried (also for an inactive account); empty when it carried others.
    QString verifiedMachine = {};
};

// The answer of a handler: the result and the out parameters in order.
struct MethodResult {
    WireValue result;
    QList<WireValue> outs;
};

// A failure the caller should read (bad argument value, unknown record).
class MethodError : public std::runtime_error {
public:
    explicit MethodError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

using MethodHandler = std::function<MethodResult(CallContext &, const Arguments &)>;

class MethodRegistry {
public:
    // Throws std::logic_error for a name that is not in the catalogue or
    // that already has a handler.
    void add(const QString &method, MethodHandler handler);
    const MethodHandler *find(const QString &method) const;
    QStringList methods() const;

private:
    QHash<QString, MethodHandler> m_handlers;
};

} // namespace ravel::server
