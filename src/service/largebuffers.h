#pragma once
// Replies of many megabytes (pictures, banners, 20,000-row search results)
// arrive one after another. With the C library's default settings every
// such buffer is handed back to the kernel when it is freed and faulted in
// page by page on the next call, which costs more than the transfer itself.
// Programs that talk to the server call this once at start so that freed
// buffers of up to 32 MB stay with the process for the next reply.

namespace ravel {

void KeepLargeFrameBuffers();

} // namespace ravel
