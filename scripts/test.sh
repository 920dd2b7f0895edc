#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite against a throwaway MariaDB
# server that the suite starts itself. Exits non-zero when any test fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
BUILD_DIR=${TRELLISA_BUILD_DIR:-build}
cd "$BUILD_DIR"
# Password tests talk to a real keyring: run the suite inside its own D-Bus session.
exec dbus-run-session -- ../scripts/with-keyring.sh ctest --output-on-failure --parallel "$(nproc)" "$@"
