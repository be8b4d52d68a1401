#pragma once
// The retrying connection open that every call sequence starts with.

namespace ravel {

class OpenReporter;
class ServiceConnection;

// Closes the connection, then tries to open it up to 11 times. Each failure
// is reported with its message, closes the connection and waits 500 ms.
// After the 11th failure returns false; with flag 1 the reporter is also
// told that it gave up (the final message).
bool RetryingOpen(ServiceConnection &connection, int flag, OpenReporter &reporter);

} // namespace ravel
