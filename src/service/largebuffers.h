#pragma once
// Allocator settings for programs that move large tables and replies.

namespace ravel {

// A table of 20,000 rows is hundreds of thousands of small strings. With
// the C library's fast bins on, the next large allocation after such a
// table is freed first sweeps all of its chunks together, which costs a
// third of decoding the table. Turns the fast bins off; keeps no memory.
void AvoidFastBinSweeps();

// For the client programs: besides the above, freed buffers of up to 32 MB
// stay with the process for the next reply instead of going back to the
// kernel and being faulted in again page by page (pictures, banners and
// 20,000-row search results arrive one after another), and all threads
// share one heap.
void KeepLargeFrameBuffers();

} // namespace ravel
