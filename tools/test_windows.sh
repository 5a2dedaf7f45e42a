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

# Statically linked: the programs import only what Windows itself ships.
shipped='^(GDI32|GLU32|KERNEL32|OPENGL32|USER32|WINMM|msvcrt|ADVAPI32|SHELL32)\.dll$'
for program in build-windows/tervala.exe build-windows/tervala-report.exe \
    build-windows/tools/tervala-to-fftab.exe; do
    imports=$(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^\s*DLL Name: //p')
    [ -n "$imports" ] || { echo "test_windows: no imports read from $program" >&2; exit 1; }
    if foreign=$(grep -Eiv "$shipped" <<<"$imports"); then
        echo "test_windows: $program needs DLLs Windows does not ship: $foreign" >&2
        exit 1
    fi
done

# One wine server for the whole run, instead of one started (and stopped) for every test, and
# the prefix's own services up before the tests start in parallel.
export WINEPREFIX="$PWD/build-windows/wine"
wineserver -p
trap 'wineserver -k || true' EXIT
tools/wine_run.sh "$WINEPREFIX" cmd /c exit

# The unit and host tests mostly wait: twice as many as there are cores. Then the comparison with
# the Linux build and the sessions, which draw and record under Xvfb, one at a time.
# A test process that wine fails to start under load ends at once without a line of output
# (seen about once in a few hundred starts); such a test gets one more start, and a test that
# fails twice fails the run.
ctest --test-dir build-windows --output-on-failure --timeout 300 -j "$((2 * $(nproc)))" -LE windows \
    --repeat until-pass:2
ctest --test-dir build-windows --output-on-failure -j 1 -L windows
