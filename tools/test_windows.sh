#!/usr/bin/env bash
# Builds Tervala for Windows and runs its tests under wine: the unit and host tests (each test a
# wine process, through CTest), then tervala-report.exe against the Linux build and the
# real-program sessions on tervala.exe under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install_deps.sh windows
# The Linux build the comparisons need; in CI, as tools/test.sh left it (nothing to do).
tools/build.sh -DTERVALA_WERROR=ON -DBUILD_TESTING=ON
tools/build_windows.sh -DBUILD_TESTING=ON -DTERVALA_WERROR=ON \
    -DTERVALA_HOST_BUILD_DIR="$PWD/build"

# One wine server for the whole run, instead of one started (and stopped) for every test, and
# the prefix's own services up before the tests start in parallel.
export WINEPREFIX="$PWD/build-windows/wine"
wineserver -p
trap 'wineserver -k || true' EXIT
tools/wine_run.sh "$WINEPREFIX" cmd /c exit

# The unit and host tests mostly wait: twice as many as there are cores. Then the comparison with
# the Linux build and the sessions, which draw and record under Xvfb, one at a time.
ctest --test-dir build-windows --output-on-failure --timeout 300 -j "$((2 * $(nproc)))" -LE windows
ctest --test-dir build-windows --output-on-failure -j 1 -L windows
