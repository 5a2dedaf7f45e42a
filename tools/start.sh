#!/usr/bin/env bash
# Installs what building and running need, where it is missing, builds the calculator, the batch
# tool and the example tables (with their generator), which the README's first commands use, and
# starts the calculator. The display is checked first: without one there is nothing to build for.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ]; then
    echo "tervala: no X display (DISPLAY is not set); start it from a desktop session." >&2
    exit 1
fi
tools/install_deps.sh build
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target tervala tervala-report tervala_examples
exec build/tervala "$@"
