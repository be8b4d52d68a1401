#pragma once
// Turns one call request into one reply: checks the command, the method's
// place in the catalogue, the caller's authorisation and the arguments, then
// runs the method's handler. Never throws; every failure becomes an error
// reply with a message for the caller.

#include "loginthrottle.h"
#include "methodregistry.h"

#include <memory>

namespace ravel::server {

class MethodDispatcher {
public:
    explicit MethodDispatcher(MethodRegistry registry, LoginThrottle::Settings throttle = {});

    Reply dispatch(CallContext &context, const CallRequest &request) const;

    // The only methods answered before a connection has authenticated.
    static bool openBeforeLogin(const QString &method);

    // Messages of the refusals, also used by the tests.
    static QString notLoggedInMessage();
    static QString notImplementedMessage(const QString &method);
    static QString unknownMethodMessage(const QString &method);

    // Shared by every session of the server (and every copy of this object).
    LoginThrottle &loginThrottle() const { return *m_loginThrottle; }

private:
    MethodRegistry m_registry;
    std::shared_ptr<LoginThrottle> m_loginThrottle;
};

} // namespace ravel::server
