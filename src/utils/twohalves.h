#pragma once
// Work over many rows split between two threads: a whole catalogue is
// 20,000 rows, and two cores halve it, but a thread costs more than a
// short list.

#include <functional>

namespace ravel {

// With `count` at or above `threshold`, calls run(0, half, 0) on a helper
// thread and run(half, count, 1) on the caller, and returns when both are
// done; below it, calls run(0, count, 0) once on the caller. An exception
// from either half is thrown here after both have ended (the first half's
// before the second's).
void RunInTwoHalves(int count, int threshold, const std::function<void(int begin, int end, int part)> &run);

} // namespace ravel
