#pragma once
// "PDF Al": the receipt of an online card payment fetched as a PDF document
// into the user's documents folder and opened with the desktop's viewer.

#include <QString>

namespace ravel {

class ServiceConnection;

// "<documents folder>/sanalposodeme<N>.pdf"; the documents folder is made
// when it is missing.
QString ReceiptFilePath(int sirano);

// Downloads SAnalPosPdfVer's document with the rules of DownloadDocument
// (forms/common/documentdownload.h). Returns whether it was saved.
bool SanalPosPdfAl(ServiceConnection &con, int sirano);

} // namespace ravel
