#!/usr/bin/env bash
# Installs what is missing, builds, starts ravel-appserver with its demo
# database, registers this workstation and opens the client against it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh

port="${RAVEL_PORT:-9090}"
web_port="${RAVEL_WEB_PORT:-8080}"
data="${XDG_DATA_HOME:-$HOME/.local/share}/ravelotomotiv-demo"
mkdir -p "$data"
machine="$(build/bin/ravel-b2b --print-machine-id)"
# A fresh demo database each time: its dates count back from today, and this
# workstation gets the demo dealer whose basket starts empty (or, with
# RAVEL_USER_KIND=1 or 2, a sales representative of that kind); the logins
# stay the same from run to run.
rm -f "$data/demo.db" "$data/demo.db-wal" "$data/demo.db-shm"

build/bin/ravel-appserver --port "$port" --web-port "$web_port" --db "$data/demo.db" --demo \
  --register-machine "$machine${RAVEL_USER_KIND:+:$RAVEL_USER_KIND}" 2> "$data/server.log" > "$data/registration.txt" &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
for _ in $(seq 100); do grep -q "listening" "$data/server.log" 2>/dev/null && break; sleep 0.1; done
echo "Demo login (type these into the login window):"
cat "$data/registration.txt"

client=(build/bin/ravel-b2b --host localhost --port "$port"
        --web-host "http://localhost:$web_port" --download-host "localhost:$web_port")
# A user without regional settings of their own sees a dealer's Turkish ones.
numeric="${LC_ALL:-${LC_NUMERIC:-${LANG:-}}}"
case "$numeric" in
  ""|C|C.*|POSIX) client=(env LC_ALL=tr_TR.UTF-8 "${client[@]}") ;;
esac
if [ -z "${DISPLAY:-}" ]; then
  echo "No DISPLAY: starting the client under Xvfb."
  xvfb-run -a "${client[@]}"
else
  "${client[@]}"
fi
