#pragma once
// Freeing a large table (200,000 rows) takes long enough to freeze the
// window that drops it: its storage is handed to a worker thread instead,
// which frees it and then gives the freed pages back to the system, so that
// repeated searches do not leave the process larger each time.

#include <memory>
#include <type_traits>

namespace ravel {

void ReleaseInBackground(std::shared_ptr<void> storage);

template <typename T> void ReleaseInBackground(T &&storage)
{
    ReleaseInBackground(std::shared_ptr<void>(std::make_shared<std::decay_t<T>>(std::forward<T>(storage))));
}

// Waits until every release handed over so far is done and the freed pages
// are given back (tests, measurements).
void WaitForBackgroundReleases();

} // namespace ravel
