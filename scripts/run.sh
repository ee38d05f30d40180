#!/usr/bin/env bash
# Installs what is missing, builds Release, and runs the product's main job: the offline renderer.
# Without arguments it renders its built-in guitar phrase, dry and through every factory preset,
# into velvet-grind-demo/ and prints the files it wrote; arguments go to velvet-grind-render
# (see --help), e.g. bash scripts/run.sh -m "9 Screamer" in.wav out.wav
# Without arguments it also writes pictures of the editor (every pedal model, the save view and
# the about view) into velvet-grind-demo/editor/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
if [ $# -eq 0 ]; then
  build/release/bin/velvet-grind-render
  exec build/release/bin/velvet-grind-editor-snapshot velvet-grind-demo/editor
fi
exec build/release/bin/velvet-grind-render "$@"
