#!/usr/bin/env bash
# Plays one test-driver script headless in a fresh user data folder:
#   tools/run_script.sh path/to/xingye path/to/test.script [extra xingye options...]
# A first line "#! OPTIONS" adds options of the script's own (e.g. "#! --start prologue").
set -euo pipefail
binary=$1
script=$2
shift 2
user_dir=$(mktemp -d)
trap 'rm -rf "$user_dir"' EXIT
mkdir -p e2e-shots
read -r first_line < "$script" || true
extra=()
if [[ $first_line == '#!'* ]]; then
  read -r -a extra <<< "${first_line#\#!}"
fi
"$binary" --headless --fixed-step --user-dir "$user_dir" --script "$script" "${extra[@]}" "$@"
