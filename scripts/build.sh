#!/usr/bin/env bash
# Configures and builds Trellisa in build/ (ccache keeps rebuilds short).
#   scripts/build.sh [target ...]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${TRELLISA_BUILD_DIR:-build}
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
# Arguments name the targets to build (scripts/run.sh needs only the program); none: all.
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$BUILD_DIR" --parallel "$(nproc)" "${targets[@]}"
