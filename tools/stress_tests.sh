#!/usr/bin/env bash
# Runs the unit and host tests again and again (20 times unless STRESS_REPEATS says otherwise)
# while two busy processes compete with them for the cores, as on a loaded CI machine: every run
# must pass. Slow; CI does not run it. Builds build/ as tools/test.sh does when it is missing.
#     tools/stress_tests.sh            # 20 rounds
#     STRESS_REPEATS=3 tools/stress_tests.sh
set -euo pipefail
cd "$(dirname "$0")/.."
repeats="${STRESS_REPEATS:-20}"
if [ ! -f build/CMakeCache.txt ]; then
    tools/install_deps.sh test
    tools/build.sh -DTERVALA_WERROR=ON
fi
cmake --build build

busy=()
stop_busy() {
    for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null || true; done
}
trap stop_busy EXIT
for _ in 1 2; do
    (while :; do :; done) &
    busy+=("$!")
done

ctest --test-dir build --output-on-failure -L 'unit|host' -j "$(nproc)" \
    --repeat until-fail:"$repeats"
echo "stress_tests: the unit and host tests passed $repeats times under load"
