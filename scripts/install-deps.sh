#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Trellisa need, when missing.
set -euo pipefail
PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-svg-dev qt6-image-formats-plugins
  libqscintilla2-qt6-dev libmariadb-dev qtkeychain-qt6-dev libgtest-dev libgmock-dev
  mariadb-server mariadb-client
  xvfb xauth imagemagick python3 python3-xlrd poppler-utils
  dbus dbus-x11 gnome-keyring libsecret-tools
  fonts-dejavu-core fonts-liberation
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
if [ "$(id -u)" != 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "These packages are missing: ${missing[*]}" >&2
    echo "Install them as root (apt-get install ${missing[*]}) or run this as root." >&2
    exit 1
  fi
  SUDO="sudo"
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
