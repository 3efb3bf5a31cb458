#!/usr/bin/env bash
# Builds the game and starts it. Usage: scripts/run.sh [glintwork options]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
BUILD_DIR="${BUILD_DIR:-build}"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)" --target glintwork
exec "$BUILD_DIR/app/glintwork" "$@"
