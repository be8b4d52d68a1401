#!/usr/bin/env bash
# Installs the Debian 12 packages the project needs, only when some are
# missing, and generates the Turkish locale when the system lacks it.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite
  libgl-dev
  libgsf-1-dev          # OLE2 container of the .xls export
  python3-xlrd          # independent .xls reader used by the tests
  poppler-utils         # pdftotext: the tests read the server's PDFs back
  qt6-webengine-dev     # the embedded browser of the request form and the payment tab
  libcurl4-openssl-dev  # the server sends the outbox's mails through libcurl's SMTP
  python3-aiosmtpd      # the SMTP sink the mail tests deliver to
  libbenchmark-dev      # bench/
  postgresql            # the private PostgreSQL servers of the tests (tests/support/postgresprocess)
  libpqxx-dev           # libpq through libpqxx: the client of the PostgreSQL storage (faster than QPSQL, bench_pgdriver)
  qt6-translations-l10n # Qt's own dialogs and buttons in Turkish
  libfreexl-dev         # quick order: reads a dealer's .xls list
  libquazip1-qt6-dev    # quick order: the zip container of an .xlsx list
  qt6-charts-dev        # the account statement's chart panel
  help2man              # the manual pages, made from each program's --help
  dpkg-dev fakeroot     # the Debian packages (CPack's DEB generator, dpkg-shlibdeps)
  lintian desktop-file-utils  # the packages' checks in the tests
  systemd               # systemd-analyze verify: the server's unit, in the packages' test
  xvfb xauth fonts-dejavu-core
  locales               # tr_TR.UTF-8: a dealer's regional settings, for the demo and the tests
)

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The Turkish locale, generated only when the system does not have it yet.
if ! locale -a 2>/dev/null | grep -qix 'tr_TR\.utf-\?8'; then
  echo "Generating the locale tr_TR.UTF-8"
  if grep -q '^# *tr_TR\.UTF-8 UTF-8' /etc/locale.gen; then
    $sudo sed -i 's/^# *\(tr_TR\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  elif ! grep -q '^tr_TR\.UTF-8 UTF-8' /etc/locale.gen; then
    echo 'tr_TR.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
  fi
  $sudo locale-gen
fi
