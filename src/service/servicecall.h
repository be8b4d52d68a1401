#pragma once
// One remote call sequence: opens a connection (the given one or a fresh
// clone of it) with the retrying open, hands out a client on it, and closes
// what it opened when it goes out of scope, on every path (also when a call
// throws).
//
//     ServiceCall call(bagc, ServiceCall::Clone, ServiceCall::FinalMessage, reporter);
//     if (!call)
//         return;
//     call.client().SepetSecimGuncelle(sirano, mark);
//
// The reporter shows the retrying open's messages; the program's own one
// lives in utils/openreporter.h.
// Errors of the calls themselves are the caller's to catch and show. A
// connection that must be configured before it opens (authentication) or
// that a worker thread received from the GUI thread is made by the caller
// and opened here with Same.

#include "servermethods1client.h"

#include <memory>

namespace ravel {

class OpenReporter;
class ServiceConnection;

class ServiceCall {
public:
    enum Source {
        Same,    // open the given connection itself
        Clone,   // open a clone of it; the given connection is left untouched
    };
    enum Report {
        FinalMessage,     // after the last failed attempt, the reporter's final message
        NoFinalMessage,   // give up without it (failed attempts are still reported)
    };

    ServiceCall(ServiceConnection &connection, Source source, Report report, OpenReporter &reporter);
    // Opens once, without retrying: an open failure throws (for the windows
    // whose errors go to the program's error report).
    ServiceCall(ServiceConnection &connection, Source source);
    ~ServiceCall();
    ServiceCall(const ServiceCall &) = delete;
    ServiceCall &operator=(const ServiceCall &) = delete;

    // Whether the open succeeded; when not, nothing is to be called.
    explicit operator bool() const { return m_opened; }

    // The client lives as long as this object, and with it what its calls
    // returned (see TServerMethods1Client), even after close().
    TServerMethods1Client &client() { return m_client; }
    // The connection opened here (the clone, for Clone).
    ServiceConnection &connection() { return m_connection; }

    // Closes early, for a site that shows an error only once the
    // connection is closed. The destructor's close is then a no-op.
    void close();

private:
    std::unique_ptr<ServiceConnection> m_clone;
    ServiceConnection &m_connection;
    TServerMethods1Client m_client;
    bool m_opened = false;
};

} // namespace ravel
