#!/usr/bin/env bash
# Runs a command with an unlocked GNOME keyring on the current D-Bus session (tests only:
# the keyring lives in a temporary home and its password is empty).
set -euo pipefail
if [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] && command -v gnome-keyring-daemon >/dev/null; then
  export XDG_DATA_HOME=${XDG_DATA_HOME:-$(mktemp -d)}
  eval "$(printf '\n' | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)" || true
  export TRELLISA_TEST_KEYRING=1
fi
exec "$@"
