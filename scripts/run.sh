#!/usr/bin/env bash
# Installs what is missing, builds, generates the demo content and runs the game under the hall simulator.
# Headless: HEADLESS=1 ./scripts/run.sh (frames can be captured with REEFCORE_CAPTURE=<file.png>).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)"
if [ "${HEADLESS:-0}" = 1 ] || [ -z "${DISPLAY:-}" ]; then
  export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
fi
cd "$BUILD_DIR/game"
exec ./hallsim "$@"
