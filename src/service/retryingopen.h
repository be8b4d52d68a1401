#pragma once
// The retrying connection open that every call sequence starts with.

namespace ravel {

class ServiceConnection;

// Closes the connection, then tries to open it up to 11 times. Each failure
// shows its message in a plain message box (on the GUI thread, also when
// called from a worker), closes the connection and waits 500 ms. After the
// 11th failure returns false; with flag 1 the final error dialog is shown.
bool RetryingOpen(ServiceConnection &connection, int flag);

} // namespace ravel
