#pragma once
// The program's top-level error report: an error that no window handles
// itself ends here as an error dialog with its message, and the program
// goes on where it was (nothing half-built, the lists as they were).

#include <QString>

#include <exception>
#include <functional>

namespace ravel {

void ReportError(const QString &message);
void ReportError(const std::exception &error);

// Runs work; an exception that escapes it is reported as above. Returns
// false when one did, so the caller can stop short of showing a window.
bool RunReported(const std::function<void()> &work);

} // namespace ravel
