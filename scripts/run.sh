#!/usr/bin/env bash
# Installs what is missing, builds, starts the local demo server and opens Trellisa on it.
# The demo server is registered as "local" when no server is registered yet: double-click it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh trellisa trellisa-register-demo
BUILD_DIR=${TRELLISA_BUILD_DIR:-build}
DEMO_DIR=${TRELLISA_DEMO_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/Trellisa/demo-server}
export TRELLISA_DEMO_DIR=$DEMO_DIR
scripts/demodb.sh start
trap 'scripts/demodb.sh stop' EXIT
# shellcheck disable=SC1091
. "$DEMO_DIR/server.env"
"$BUILD_DIR/trellisa-register-demo" local 127.0.0.1 "$TRELLISA_DEMO_PORT" root "$DEMO_DIR/password" \
  "$DEMO_DIR/mariadb.sock" "$(id -un)"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting Trellisa on a virtual display (xvfb-run)."
  xvfb-run -a -s "-screen 0 1400x900x24" "$BUILD_DIR/trellisa"
else
  "$BUILD_DIR/trellisa"
fi
