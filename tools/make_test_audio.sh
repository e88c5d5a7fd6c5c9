#!/usr/bin/env bash
# Writes the small audio fixtures of tests/engine_audio into tests/fixtures/audio.
# One second of a 440 Hz sine at half of full scale (-6 dB), mono, 44.1 kHz.
# sox here has no MP3 writer, so MP3 decoding is left to SDL_mixer's own tests.
set -euo pipefail
cd "$(dirname "$0")/.."
out=tests/fixtures/audio
mkdir -p "$out"
tone=(-D -n -r 44100 -c 1)
effects=(synth 1 sine 440 gain -6.0206)
sox "${tone[@]}" -b 16 "$out/tone_440.wav" "${effects[@]}"
sox "${tone[@]}" -b 16 "$out/tone_440.flac" "${effects[@]}"
sox "${tone[@]}" -C 3 "$out/tone_440.ogg" "${effects[@]}"
ls -l "$out"
