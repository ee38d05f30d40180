#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite in each build:
#   build/release  Release
#   build/asan     AddressSanitizer + UndefinedBehaviorSanitizer (any report fails)
#   build/tsan     ThreadSanitizer, concurrency tests only (names containing "Concurrency")
set -euo pipefail
cd "$(dirname "$0")/.."
VG_SETUP_NO_BUILD=1 bash scripts/setup.sh

jobs=$(nproc)
export ASAN_OPTIONS="abort_on_error=1:halt_on_error=1:detect_leaks=1:strict_string_checks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"

status=0
run_build() {  # run_build <dir> <build type> <sanitizers> [ctest args...]
  local dir=$1 type=$2 san=$3; shift 3
  echo "=== build $dir ($type${san:+, $san}) ==="
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DVG_SANITIZE="$san" >/dev/null
  cmake --build "$dir" --parallel "$jobs"
  echo "=== tests $dir ==="
  ctest --test-dir "$dir" --output-on-failure --parallel "$jobs" "$@" || status=1
}

run_build build/release Release ""
run_build build/asan RelWithDebInfo "address,undefined"
run_build build/tsan RelWithDebInfo "thread" -R Concurrency

if [ $status -ne 0 ]; then echo "test: FAILED" >&2; fi
exit $status
