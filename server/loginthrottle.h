#pragma once
// Slows down guessing of login credentials. Every handshake that carries a
// user name or password is counted against its machine ID and its peer
// address; after a few failures the handshakes for that machine or from that
// address are answered late, the delay doubling up to a cap.
//
// From an address with failures every such handshake waits, right or wrong,
// so a guesser there cannot tell a failure by a missing quick answer. For a
// machine only the wrong ones wait: its rightful user, elsewhere, is never
// slowed by someone guessing at it. A right one clears the machine's counter
// and takes the machine's failures off the address's. One
// object serves every connection; it keeps a bounded number of counters and
// forgets the least recently failed first, and any after a quiet time.

#include <QHash>
#include <QMutex>
#include <QString>
#include <chrono>
#include <list>

namespace ravel::server {

class LoginThrottle {
public:
    using Clock = std::chrono::steady_clock;

    struct Settings {
        std::chrono::milliseconds step{250};   // the first delay
        int freeFailures = 3;                  // typing slips answered at once
        int capSteps = 16;                     // the delay stops at capSteps x step
        std::chrono::milliseconds forgetAfter = std::chrono::minutes(15);   // quiet time that clears a counter
        int capacity = 10000;                  // counters kept at most
    };

    struct Verdict {
        int delayMs = 0;    // how late to answer this handshake
        int failures = 0;   // failures now counted for its machine or address (0 after a match)
    };

    LoginThrottle() : LoginThrottle(Settings()) {}
    explicit LoginThrottle(Settings settings);

    // Records one handshake with credentials: `matched` when they are the
    // machine's registered ones.
    Verdict attempt(const QString &machineId, const QString &peer, bool matched, Clock::time_point now = Clock::now());

    int counters() const;
    const Settings &settings() const { return m_settings; }

private:
    struct Counter {
        QString key;
        int failures = 0;
        Clock::time_point lastFailure;
    };
    using Order = std::list<Counter>;   // most recently failed first

    int failuresOf(const QString &key) const;
    int fail(const QString &key, Clock::time_point now);
    void forgive(const QString &key, int failures);
    void forget(const QString &key);
    void forgetQuiet(Clock::time_point now);
    int delayMsFor(int failures) const;

    Settings m_settings;
    mutable QMutex m_mutex;
    Order m_order;
    QHash<QString, Order::iterator> m_byKey;
};

} // namespace ravel::server
