#!/usr/bin/env bash
# Sets up the machine, builds the game and starts it: tools/run_game.sh [xingye options...]
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
tools/build.sh build -DXINGYE_TESTS=OFF
exec build/bin/xingye "$@"
