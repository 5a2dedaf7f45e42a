#!/usr/bin/env bash
# Installs what building and running need, where it is missing, builds everything the README's
# quick start names (the calculator, the batch tool, the converter, the table generator and the
# example tables) and starts the calculator. The display is checked first: without one there is
# nothing to start.
#     tools/start.sh [CALCULATOR ARGUMENTS...]
#     tools/start.sh --report-only    the batch tools and the example tables, no display needed
set -euo pipefail
cd "$(dirname "$0")/.."
report_only=false
if [ "${1:-}" = --report-only ]; then
    report_only=true
    shift
elif [ -z "${DISPLAY:-}" ]; then
    echo "tervala: no X display (DISPLAY is not set); start it from a desktop session," >&2
    echo "or build only the batch tools with: tools/start.sh --report-only" >&2
    exit 1
fi
tools/install_deps.sh build
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
if $report_only; then
    cmake --build build --target tervala_batch_tools
    echo "Built build/tervala-report, build/tervala-to-fftab, build/tools/fftab_gen and the"
    echo "example tables in build/examples; try:"
    echo "    build/tervala-report --sky 10 --earth 290 build/examples/zenith.txt"
    exit 0
fi
cmake --build build --target tervala_quick_start
exec build/tervala "$@"
