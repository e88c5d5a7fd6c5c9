#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every suite.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
tools/build.sh build -DXINGYE_TESTS=ON
jobs=$(nproc 2>/dev/null || echo 2)
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ctest --test-dir build --output-on-failure -j "$jobs"
