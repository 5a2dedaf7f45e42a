#!/usr/bin/env bash
# Builds and runs the headless and Python tests again under AddressSanitizer +
# UndefinedBehaviorSanitizer, the tests where threads meet under ThreadSanitizer, and gives every
# fuzz target a short run.
# Any report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install_deps.sh test
# The tests mostly wait (for prompts, pauses and frames): twice as many as there are cores.
tests_jobs="$((2 * $(nproc)))"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tools/tsan.supp"

cmake --preset asan-ubsan
cmake --build --preset asan-ubsan
# The Python module's tests too: the interpreter with the sanitizers' runtimes preloaded.
ctest --preset asan-ubsan -j "$tests_jobs" -L 'unit|host|python'

# ThreadSanitizer: the host tests where threads meet (program, display and timer threads with
# keys, frames, the beep, the exit sequence, a close during a computation, and tervala-report's
# workers; the preset leaves out the long calculator sessions, which add no new meeting of
# threads) and the unit tests that run a producer and a consumer thread.
cmake --preset tsan
cmake --build --preset tsan --target tervala_host_tests tervala_thread_tests
ctest --preset tsan -j "$tests_jobs"

tools/fuzz_smoke.sh
