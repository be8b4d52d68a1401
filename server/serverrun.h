#pragma once
// Start-up of ravel-appserver: options, storage, demo data, registrations,
// then the listener until the process ends.

class QCoreApplication;

namespace ravel::server {

// Returns the process exit code.
int runAppServer(QCoreApplication &app);

} // namespace ravel::server
