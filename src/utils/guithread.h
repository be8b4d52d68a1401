#pragma once
// Runs a function on the GUI thread and waits for it to finish. Workers use
// this to show something (a message, a question) without touching widgets
// from their own thread.

#include <functional>

namespace ravel {

// Calls fn directly when already on the application's thread (or when no
// application object exists); otherwise queues it there and blocks until done.
void runOnGuiThread(const std::function<void()> &fn);

// True when the calling thread is the application's thread.
bool isGuiThread();

} // namespace ravel
