#!/usr/bin/env bash
# Plays one test-driver script headless in a fresh user data folder:
#   tools/run_script.sh path/to/xingye path/to/test.script [extra xingye options...]
set -euo pipefail
binary=$1
script=$2
shift 2
user_dir=$(mktemp -d)
trap 'rm -rf "$user_dir"' EXIT
mkdir -p e2e-shots
"$binary" --headless --fixed-step --user-dir "$user_dir" --script "$script" "$@"
