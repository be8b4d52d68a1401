#pragma once
// Allocator settings for programs that move large tables and replies.

#include <QtGlobal>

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

// Asks for huge pages under a buffer of more than 32 MB (a reply of
// thousands of pictured rows) before it is written: the allocator maps
// such buffers afresh for each reply, and faulting them in 4 KB at a time
// takes longer than writing their bytes. A hint only; smaller buffers and
// other systems are left alone.
void AdviseHugePages(const char *data, qsizetype size);

} // namespace ravel
