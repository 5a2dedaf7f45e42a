#!/usr/bin/env bash
# Installs what building and running need, where it is missing, builds the calculator and starts
# it. The display is checked first: without one there is nothing to build for.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ]; then
    echo "tervala: no X display (DISPLAY is not set); start it from a desktop session." >&2
    exit 1
fi
tools/install_deps.sh build
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target tervala
exec build/tervala "$@"
