#!/usr/bin/env bash
# Builds and runs the headless tests again under AddressSanitizer + UndefinedBehaviorSanitizer,
# and the threaded host tests under ThreadSanitizer. Any report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install_deps.sh
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tools/tsan.supp"
cmake --preset asan-ubsan
cmake --build --preset asan-ubsan
ctest --preset asan-ubsan -j "$(nproc)" -L 'unit|host'
cmake --preset tsan
cmake --build --preset tsan
ctest --preset tsan -j "$(nproc)"
