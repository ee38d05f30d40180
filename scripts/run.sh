#!/usr/bin/env bash
# Installs what is missing, builds the Release programs the demo needs (the renderer and the
# editor snapshot program, not the tests or the plug-ins) and runs the product's main job: the
# offline renderer. Without arguments it renders its built-in guitar phrase, dry and through
# every factory preset, into velvet-grind-demo/ and prints the files it wrote; arguments go to
# velvet-grind-render (see --help), e.g. bash scripts/run.sh -m "9 Screamer" in.wav out.wav
# Without arguments it also writes pictures of the editor (every pedal model, the save view and
# the about view) into velvet-grind-demo/editor/.
set -euo pipefail
cd "$(dirname "$0")/.."
VG_SETUP_NO_BUILD=1 bash scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release --parallel "$(nproc)" --target velvet-grind-render \
  velvet-grind-editor-snapshot
if [ $# -eq 0 ]; then
  build/release/bin/velvet-grind-render
  exec build/release/bin/velvet-grind-editor-snapshot velvet-grind-demo/editor
fi
exec build/release/bin/velvet-grind-render "$@"
