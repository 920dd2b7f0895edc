#!/usr/bin/env bash
# Configures and builds Trellisa in build/ (ccache keeps rebuilds short).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${TRELLISA_BUILD_DIR:-build}
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$BUILD_DIR" --parallel "$(nproc)"
