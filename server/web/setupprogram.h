#pragma once
// The "setup program" offered at /exe/RavelOtoSetup.exe. On this platform it
// is a POSIX shell script: run with "/silent" it reports that on stdout and
// appends the same line to the file named by RAVEL_SETUP_LOG (default
// /tmp/RavelOtoSetup.log), then exits 0. Without "/silent" it says how to
// use it and exits 0 as well.

#include <QByteArray>

namespace ravel::server {

// The line the script prints and logs when run with "/silent".
inline constexpr char kSetupSilentLine[] = "RavelOtoSetup: ran with /silent";

QByteArray setupProgram();

} // namespace ravel::server
