#!/usr/bin/env bash
# Plays test-driver scripts headless, one run of the game each, in order, all in one fresh user data
# folder (so a later run finds what an earlier one saved):
#   tools/run_script.sh path/to/xingye first.script [second.script ...]
# A first line "#! OPTIONS" adds options of the script's own (e.g. "#! --start prologue").
set -euo pipefail
binary=$1
shift
user_dir=$(mktemp -d)
trap 'rm -rf "$user_dir"' EXIT
mkdir -p e2e-shots
for script in "$@"; do
  first_line=""
  read -r first_line < "$script" || true
  extra=()
  if [[ $first_line == '#!'* ]]; then
    read -r -a extra <<< "${first_line#\#!}"
  fi
  echo "== $script"
  "$binary" --headless --fixed-step --user-dir "$user_dir" --script "$script" "${extra[@]}"
done
