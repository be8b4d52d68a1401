#pragma once
// "PDF Al": the receipt of an online card payment fetched as a PDF document
// into the user's documents folder and opened with the desktop's viewer.

#include <QString>

namespace ravel {

class ServiceConnection;

// "<documents folder>/sanalposodeme<N>.pdf"; the documents folder is made
// when it is missing.
QString ReceiptFilePath(int sirano);

// Deletes an older file of that name first, so that a failed download never
// opens a stale receipt. Opens con once, without retrying: a failure to open
// throws (for the program's error report). After that every error is
// swallowed: the bytes are saved only when their count equals the announced
// length, and only a saved file is opened. Returns whether it was saved.
bool SanalPosPdfAl(ServiceConnection &con, int sirano);

} // namespace ravel
