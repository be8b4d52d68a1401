#pragma once
// How many connections the process can hold open: read from its open-file
// limit at start. Every socket is a descriptor; so are the database files of
// each worker, each thread's wake-up descriptor, the listeners and the
// log. Running out of descriptors must never happen by connections alone, so
// the connection limits stay well below what is left after a reserve.

#include <QtGlobal>

namespace ravel::server {

struct DescriptorBudget {
    quint64 openFileLimit = 0;   // after raising the soft limit to the hard one
    int reserve = 0;             // kept for everything but connections
    int appConnections = 0;      // default of --max-connections
    int webConnections = 0;      // the web host's own share (0 without it)
};

// The share for a process with `threads` threads; webMost: the most the
// web host may hold (0 without it).
DescriptorBudget budgetFor(quint64 openFileLimit, int threads, int webMost);

// Raises the soft open-file limit as far as the hard limit allows and
// returns the limit in force.
quint64 raiseOpenFileLimit();

} // namespace ravel::server
