#pragma once
// Turns one call request into one reply: checks the command, the method's
// place in the catalogue, the caller's authorisation and the argument count
// (from the call's header, before any argument is decoded), then the
// arguments (argumentrules.h), then runs the method's handler. Every
// failure becomes an error reply with a message for the caller.

#include "loginthrottle.h"
#include "server/methods/methodregistry.h"
#include "service/methodcatalogue.h"

#include <memory>

namespace ravel::server {

class MethodDispatcher {
public:
    // Throws std::logic_error when the argument rules do not fit the catalogue.
    explicit MethodDispatcher(MethodRegistry registry, LoginThrottle::Settings throttle = {});

    // A call decoded already (in-process callers).
    Reply dispatch(CallContext &context, const CallRequest &request) const;
    // A call body as it came from the wire: its arguments are decoded only
    // for a method the caller may call with that many, and only as the
    // kinds the catalogue expects. Throws ProtocolError on a malformed body.
    Reply dispatchBody(CallContext &context, const QByteArray &body) const;

    // The only methods answered before a connection has authenticated.
    static bool openBeforeLogin(const QString &method);

    // Messages of the refusals, also used by the tests.
    static QString notLoggedInMessage();
    static QString notImplementedMessage(const QString &method);
    static QString unknownMethodMessage(const QString &method);

    // Shared by every session of the server (and every copy of this object).
    LoginThrottle &loginThrottle() const { return *m_loginThrottle; }

private:
    // The method a call names, when the caller may call it with paramCount
    // arguments; else null and the refusal.
    const MethodInfo *admit(const CallContext &context, const QString &commandType, const QString &commandText,
                            qsizetype paramCount, Reply *refusal) const;
    Reply run(CallContext &context, const MethodInfo &method, const QList<WireValue> &params) const;

    MethodRegistry m_registry;
    std::shared_ptr<LoginThrottle> m_loginThrottle;
};

} // namespace ravel::server
