/*
 * Splits a range between the caller and one helper thread. Each half catches its own exception so
 * nothing escapes a thread body, and rethrows happen only after join.
 */
#include "twohalves.h"

#include <exception>
#include <thread>

namespace ravel {

void RunInTwoHalves(int count, int threshold, const std::function<void(int begin, int end, int part)> &run)
{
    if (count < threshold) {
        run(0, count, 0);
        return;
    }
    // Integer halving: a count of 5 gives 2, so the helper takes rows 0 to 1 and the caller takes
    // rows 2 to 4.
    const int half = count / 2;
    std::exception_ptr firstError;
    std::thread helper([&] {
        try {
            run(0, half, 0);
        } catch (...) {
            firstError = std::current_exception();
        }
    });
    std::exception_ptr secondError;
    try {
        run(half, count, 1);
    } catch (...) {
        secondError = std::current_exception();
    }
    helper.join();
    for (const std::exception_ptr &e : {firstError, secondError})
        if (e)
            std::rethrow_exception(e);
}

} // namespace ravel
