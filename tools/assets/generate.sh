#!/usr/bin/env bash
# Paints and composes the game's own art and music into resources/assets:
#   tools/assets/generate.sh [backgrounds] [characters] [cg] [music]
# With no arguments everything is made. The output is deterministic (fixed
# seeds), so running it again rewrites the same files.
# Needs g++, libpng (pkg-config libpng), python3 and sox with its OGG writer,
# all installed by tools/setup.sh.
set -euo pipefail
cd "$(dirname "$0")/../.."
out=resources/assets

groups=("$@")
[ ${#groups[@]} -eq 0 ] && groups=(backgrounds characters cg music)

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

painter_groups=()
want_music=0
for g in "${groups[@]}"; do
  case "$g" in
    backgrounds|characters|cg) painter_groups+=("$g") ;;
    music) want_music=1 ;;
    *) echo "generate.sh: unknown group '$g' (backgrounds, characters, cg, music)" >&2; exit 2 ;;
  esac
done

pids=()
if [ ${#painter_groups[@]} -gt 0 ]; then
  # shellcheck disable=SC2046 # pkg-config prints several words on purpose
  g++ -std=c++20 -O2 -Wall -Wextra tools/assets/painter/*.cpp $(pkg-config --cflags --libs libpng) -o "$tmp/painter"
  # The groups are independent: paint them side by side.
  for g in "${painter_groups[@]}"; do
    "$tmp/painter" "$out" "$g" &
    pids+=($!)
  done
fi
if [ $want_music -eq 1 ]; then
  python3 tools/assets/music.py "$out/music" &
  pids+=($!)
fi

status=0
for pid in "${pids[@]}"; do
  wait "$pid" || status=1
done
# Compressed pixels can spell short words by chance; keep the reserved ones out.
if [ $status -eq 0 ]; then
  find "$out" -name '*.png' -print0 | xargs -0 python3 tools/assets/scrub_words.py || status=1
fi
[ $status -eq 0 ] && du -sh "$out"
exit $status
