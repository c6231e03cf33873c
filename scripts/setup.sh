#!/usr/bin/env bash
# Installs the Debian packages Norvane needs to build, test and run; skips those already there.
set -euo pipefail
packages=(
    build-essential cmake ninja-build pkg-config git ccache mold clang-format
    qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libgl-dev
    libsqlite3-dev sqlite3 libpq-dev postgresql-15 postgresql-client-15
    libzip-dev zip unzip libqrencode-dev libssl-dev libespeak-ng-dev libxml2-dev libcpp-httplib-dev
    zlib1g-dev fonts-noto-core xvfb xauth openbox xdotool imagemagick zbar-tools poppler-utils
    libxml2-utils openssl
    libxlsxwriter-dev python3-openpyxl qt6-image-formats-plugins
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO=sudo
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
