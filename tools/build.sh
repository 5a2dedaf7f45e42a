#!/usr/bin/env bash
# Configures and builds Tervala into build/ (release with debug info). Arguments go to the
# configure step, e.g. -DTERVALA_WERROR=ON.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build build
