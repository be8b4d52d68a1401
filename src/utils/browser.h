#pragma once
// Probes for the web browsers the payment page can open in.

#include <QString>
#include <QStringList>

namespace ravel {

// The places a Chrome-family browser is installed on Linux, in probe order.
QStringList BrowserCandidates();
// The first candidate that exists, else empty text.
QString BrowserExecutable(const QStringList &candidates);
QString BrowserExecutable();

// The major version of the embedded browser engine; 0 when the program was
// built without one.
int BrowserMajorVersion();

} // namespace ravel
