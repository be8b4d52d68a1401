#pragma once
// The "setup program" offered at /exe/RavelOtoSetup.exe. On this platform it
// is a POSIX shell script carrying the client's Debian package after its
// last line. Run with "/silent" it prints kSetupSilentLine, appends it to the
// file named by RAVEL_SETUP_LOG (default /tmp/RavelOtoSetup.log), and
// installs the package without questions:
//   - as root: apt-get install -y PACKAGE;
//   - else on a desktop (DISPLAY or WAYLAND_DISPLAY) with pkexec:
//     pkexec apt-get install -y PACKAGE (polkit asks for an administrator);
//   - else with sudo that needs no password: sudo -n apt-get install -y PACKAGE;
//   - else, or when those were refused, for the user alone: the package
//     unpacked (dpkg-deb -x) under ~/.local/share/ravel-b2b, the program
//     linked from ~/.local/bin and its desktop entry and icons put in the
//     user's own folders, where they take precedence over the system's.
// A script that carries no package only reports that it ran. A download cut
// short is found by the package's size and installs nothing (exit 1).
// Without "/silent" it says how to use it and exits 0.

#include <QByteArray>

namespace ravel::server {

// The line the script prints and logs when run with "/silent".
inline constexpr char kSetupSilentLine[] = "RavelOtoSetup: ran with /silent";

// The script carrying `package` (a Debian package's bytes; none: nothing
// to install).
QByteArray setupProgram(const QByteArray &package = {});

// Whether `bytes` are a Debian binary package (an ar archive whose first
// member is debian-binary).
bool isDebianPackage(const QByteArray &bytes);

} // namespace ravel::server
