#pragma once
// A PDF document the server sends as a byte stream with an announced length,
// stored in the user's documents folder and opened with the desktop's viewer
// (online payment receipts, report documents).

#include <QString>

#include <functional>

class QIODevice;

namespace ravel {

class ServiceConnection;
class TServerMethods1Client;

// "<documents folder>/<fileName>"; the documents folder is made when missing.
QString DocumentsFilePath(const QString &fileName);

// Asks the server for the stream; sets the announced length.
using DocumentRequest = std::function<QIODevice *(TServerMethods1Client &client, qint64 &size)>;

// Deletes an older file at path first, so that a failed download never opens
// a stale document. Opens con once, without retrying: a failure to open
// throws (for the program's error report). After that every error is
// swallowed: the bytes are saved only when their count equals the announced
// length, and only a file saved just now is opened. Returns whether it was saved.
bool DownloadDocument(ServiceConnection &con, const QString &path, const DocumentRequest &request);

} // namespace ravel
