#pragma once
// Turns one call request into one reply: checks the command, the method's
// place in the catalogue, the caller's authorisation and the arguments, then
// runs the method's handler. Never throws; every failure becomes an error
// reply with a message for the caller.

#include "methodregistry.h"

namespace ravel::server {

class MethodDispatcher {
public:
    explicit MethodDispatcher(MethodRegistry registry);

    Reply dispatch(CallContext &context, const CallRequest &request) const;

    // The only methods answered before a connection has authenticated.
    static bool openBeforeLogin(const QString &method);

    // Messages of the refusals, also used by the tests.
    static QString notLoggedInMessage();
    static QString notImplementedMessage(const QString &method);
    static QString unknownMethodMessage(const QString &method);

private:
    MethodRegistry m_registry;
};

} // namespace ravel::server
