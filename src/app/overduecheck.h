#pragma once
// CariBakiyeUyariBak: asks the server on a plain thread of its own whether
// the account has payments past their due days and writes the answer into
// a label on the user-interface thread (the thread waits for it). The
// retrying open gives up without its final message; a failure leaves the
// label empty.

class QLabel;

namespace ravel {

class ServiceConnection;

// The clone is made here, on the calling (GUI) thread.
void CariBakiyeUyariBak(const ServiceConnection &main, int carino, QLabel *label);
// Checks started and not yet finished (tests wait for 0).
int RunningOverdueChecks();

} // namespace ravel
