/*
 * Builds the downloadable setup script by filling the placeholders of a fixed shell-script
 * template and appending the package bytes after it. The script finds its package with tail,
 * starting at its own length plus one, so setupProgram() must know the finished script's length
 * before it writes that number in. fixedWidth() makes every number the same width, so the length
 * is known in advance. For the same reason @SILENT@ and @SIZE@ are replaced before the script is
 * measured.
 */
#include "setupprogram.h"

namespace ravel::server {

namespace {

// Numbers in the script have a fixed width, so that the script's length,
// and with it where the package starts, does not depend on them.
constexpr int kNumberWidth = 12;

// Pads with leading zeros to twelve characters, so 2005 becomes 000000002005. Only numbers of up
// to twelve digits keep that width.
QByteArray fixedWidth(qint64 number)
{
    return QByteArray::number(number).rightJustified(kNumberWidth, '0');
}

// @SIZE@ and @OFFSET@ stand for fixedWidth() numbers; @SILENT@ for kSetupSilentLine.
constexpr char kScript[] = R"SH(#!/bin/sh
# Ravel Otomotiv B2B setup, as offered by the download host: installs the
# client's Debian package carried after the last line of this file.
log="${RAVEL_SETUP_LOG:-/tmp/RavelOtoSetup.log}"
silent=no
for arg in "$@"; do
  if [ "$arg" = "/silent" ]; then silent=yes; fi
done
if [ $silent = no ]; then
  echo "RavelOtoSetup: Ravel Otomotiv B2B kurulumu; sessiz kurulum için: $0 /silent"
  exit 0
fi
say() {
  echo "RavelOtoSetup: $*"
  echo "RavelOtoSetup: $*" >> "$log" 2>/dev/null
}
echo "@SILENT@"
echo "@SILENT@" >> "$log" 2>/dev/null
size=@SIZE@
offset=@OFFSET@
if [ "$size" -eq 0 ]; then
  say "no package carried; nothing installed"
  exit 0
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/RavelOtoSetup.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
package="$work/ravel-b2b.deb"
tail -c +"$offset" "$0" > "$package"
if [ "$(wc -c < "$package")" -ne "$size" ]; then
  say "the package is incomplete; download the setup again"
  exit 1
fi
# apt reads the package as its own unprivileged user.
chmod 755 "$work"
chmod 644 "$package"

# The package for this user alone, in the user's own folders.
install_for_user() {
  data="${XDG_DATA_HOME:-$HOME/.local/share}"
  prefix="$data/ravel-b2b"
  rm -rf "$prefix.new"
  mkdir -p "$data" "$HOME/.local/bin" "$data/applications" "$data/icons" || return 1
  dpkg-deb -x "$package" "$prefix.new" || return 1
  rm -rf "$prefix" && mv "$prefix.new" "$prefix" || return 1
  ln -sf "$prefix/usr/bin/ravel-b2b" "$HOME/.local/bin/ravel-b2b" || return 1
  sed "s|^Exec=ravel-b2b|Exec=$prefix/usr/bin/ravel-b2b|" \
    "$prefix/usr/share/applications/ravel-b2b.desktop" > "$data/applications/ravel-b2b.desktop" || return 1
  cp -R "$prefix/usr/share/icons/hicolor" "$data/icons/" || return 1
  say "installed for $(id -un) in $prefix"
}

if [ "$(id -u)" -eq 0 ]; then
  say "apt-get install -y $package"
  apt-get install -y "$package" || { say "apt-get failed"; exit 1; }
  exit 0
fi
if [ -n "$DISPLAY$WAYLAND_DISPLAY" ] && command -v pkexec > /dev/null 2>&1; then
  say "pkexec apt-get install -y $package"
  if pkexec apt-get install -y "$package"; then exit 0; fi
elif command -v sudo > /dev/null 2>&1 && sudo -n true 2> /dev/null; then
  say "sudo -n apt-get install -y $package"
  if sudo -n apt-get install -y "$package"; then exit 0; fi
fi
install_for_user || { say "the installation for $(id -un) failed"; exit 1; }
exit 0
)SH";

} // namespace

QByteArray setupProgram(const QByteArray &package)
{
    QByteArray script(kScript);
    script.replace("@SILENT@", kSetupSilentLine);
    // This is filled in before the length is taken, so only the @OFFSET@ mark is left to account
    // for.
    script.replace("@SIZE@", fixedWidth(package.size()));
    const QByteArray offsetMark("@OFFSET@");
    // This is the length the script will have once the eight-byte mark becomes a twelve-digit
    // number. For example, a 2000-byte script becomes 2004 bytes, so the package starts at byte
    // 2005.
    const qsizetype scriptSize = script.size() - offsetMark.size() + kNumberWidth;
    // tail -c +N counts from 1.
    script.replace(offsetMark, fixedWidth(scriptSize + 1));
    // With an empty package, size is 000000000000 and the script ends here, reporting that nothing
    // was installed.
    return script + package;
}

// Matches the fixed header an ar archive starts with, followed by the name of its first member.
// Nothing after that prefix is checked.
bool isDebianPackage(const QByteArray &bytes)
{
    return bytes.startsWith("!<arch>\ndebian-binary ");
}

} // namespace ravel::server
