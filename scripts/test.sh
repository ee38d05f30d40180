#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite in each build:
#   build/release  Release: everything, every test
#   build/asan     AddressSanitizer + UndefinedBehaviorSanitizer at -O1 (any report fails):
#                  everything, every test
#   build/tsan     ThreadSanitizer at -O1: only the test binaries with a source file named
#                  *Concurrency* (cmake target vg_concurrency_tests), tests named *Concurrency*
# On a quiet 15-core machine from a fresh clone: about 50 s for the Release build and tests,
# 80 s for the sanitizer build and tests, 30 s for the thread-sanitizer tree (2.5 min in all).
set -euo pipefail
cd "$(dirname "$0")/.."
VG_SETUP_NO_BUILD=1 bash scripts/setup.sh

jobs=$(nproc)
export ASAN_OPTIONS="abort_on_error=1:halt_on_error=1:detect_leaks=1:strict_string_checks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
# The sanitizer trees are built with -O1: they find the same faults, and build much faster.
sanitizer_flags=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG"
                 -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG")

status=0
# run_build <dir> <build type> <sanitizers> <target> [ctest args...]
run_build() {
  local dir=$1 type=$2 san=$3 target=$4; shift 4
  local extra=()
  [ -z "$san" ] || extra=("${sanitizer_flags[@]}")
  echo "=== build $dir ($type${san:+, $san}) ==="
  local start=$SECONDS
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DVG_SANITIZE="$san" "${extra[@]}" >/dev/null
  cmake --build "$dir" --parallel "$jobs" --target "$target"
  echo "=== tests $dir ($((SECONDS - start)) s so far) ==="
  ctest --test-dir "$dir" --output-on-failure --parallel "$jobs" "$@" || status=1
  echo "=== $dir done in $((SECONDS - start)) s ==="
}

run_build build/release Release "" all
run_build build/asan RelWithDebInfo "address,undefined" all
run_build build/tsan RelWithDebInfo "thread" vg_concurrency_tests -R Concurrency

if [ $status -ne 0 ]; then echo "test: FAILED" >&2; fi
exit $status
