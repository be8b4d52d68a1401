#pragma once
// What the retrying open tells the user while it tries. The service layer
// reports through this interface; the program decides how it is shown.

class QString;

namespace ravel {

class OpenReporter {
public:
    virtual ~OpenReporter() = default;
    // One attempt failed with the transport's or the server's message.
    virtual void attemptFailed(const QString &message) = 0;
    // Every attempt failed and the caller asked for the final message.
    virtual void gaveUp() = 0;
};

// Reports through the dialog seam: a plain message per failed attempt and
// the error dialog when giving up. Safe to use from worker threads.
OpenReporter &dialogOpenReporter();

} // namespace ravel
