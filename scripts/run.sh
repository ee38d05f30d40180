#!/usr/bin/env bash
# Installs what is missing, builds Release, and runs the product's main job.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
exec build/release/bin/velvet-grind-params "$@"
