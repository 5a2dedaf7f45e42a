#!/usr/bin/env bash
# Cross-builds Tervala for 64-bit Windows into build-windows/ (tervala.exe, tervala-report.exe
# and the example tables; the ZIP with `cmake --build build-windows --target package`),
# installing the MinGW-w64 cross compiler and wine where they are missing. Extra arguments go to
# the configure step (tools/test_windows.sh adds the tests with -DBUILD_TESTING=ON).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install_deps.sh windows
cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DTERVALA_BENCH=OFF \
    -DTERVALA_REAL_TESTS=OFF "$@"
cmake --build build-windows
