#!/usr/bin/env bash
# Builds the packages in its own folder (build-check-package/: Release, prefix /usr, without
# tests), checks them with lintian, checks that an install to another prefix names that prefix,
# installs the .deb with apt, checks the desktop entry, the man pages and the installed programs
# (--version, reports on an installed example with --sky and with each example sky table, the
# Python module's result for that example, the calculator computing an example by its relative
# name in a real window under Xvfb) and removes the package again. Any failed check fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install_deps.sh test
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)

step="start"
installed=0
work="$(mktemp -d)"
finish() {
    local code=$?
    rm -rf "$work"
    if [ "$installed" -eq 1 ]; then
        DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 remove -y tervala >/dev/null || true
    fi
    if [ "$code" -ne 0 ]; then
        echo "check_package: FAILED at: $step (exit $code)" >&2
    fi
}
trap finish EXIT

fail() {
    echo "check_package: $*" >&2
    exit 1
}

step="build the packages"
rm -rf build-check-package/_CPack_Packages build-check-package/tervala_*.deb \
    build-check-package/tervala-*.tar.gz
cmake -S . -B build-check-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DBUILD_TESTING=OFF -DTERVALA_WERROR=ON
cmake --build build-check-package
(cd build-check-package && cpack)
test_tools="$(ninja -C build-check-package -t targets all |
    grep -oE '^[^:]*(screen_text|bench|fftab_gen_malformed|_replay|_tests)[^:]*' || true)"
[ -z "$test_tools" ] || fail "a build without tests has test tools: $test_tools"
debs=(build-check-package/tervala_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one .deb, found: ${debs[*]}"
ls build-check-package/tervala-*.tar.gz >/dev/null || fail "no .tar.gz"
deb="${debs[0]}"
echo "== $(basename "$deb"): $(dpkg-deb -f "$deb" Depends)"
dpkg-deb -f "$deb" Depends | grep -q 'libopenal1' || fail "the computed dependencies lack OpenAL"
dpkg-deb -f "$deb" Depends | grep -q 'libglut' || fail "the computed dependencies lack freeglut"

step="lintian"
# Lintian's errors and warnings, none overridden. (It says so when it runs as root.)
lintian_out="$(lintian --fail-on error,warning "$deb" 2>&1 | grep -v 'with root privileges' || true)"
[ -z "$lintian_out" ] || fail "lintian: $lintian_out"

step="an install to another prefix"
cmake --install build-check-package --prefix "$work/prefix" >/dev/null
for page in tervala tervala-report tervala-fftab-gen tervala-to-fftab tervala-nec-to-fftab; do
    man_page="$work/prefix/share/man/man1/$page.1.gz"
    [ -e "$man_page" ] || fail "not installed: $man_page"
    ! zgrep -q '/usr/share' "$man_page" || fail "$page.1 names /usr/share"
done
zgrep -q "$work/prefix/share/tervala/examples" "$work/prefix/share/man/man1/tervala-report.1.gz" ||
    fail "tervala-report.1 does not name the examples under $work/prefix"

step="the package is not installed yet"
! dpkg-query -W -f='${Status}' tervala 2>/dev/null | grep -q 'install ok installed' ||
    fail "tervala is already installed; remove it first (apt-get remove tervala)"

step="install the .deb"
installed=1
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y "./$deb"
for f in /usr/bin/tervala /usr/bin/tervala-report /usr/bin/tervala-fftab-gen \
    /usr/bin/tervala-to-fftab /usr/bin/tervala-nec-to-fftab /usr/share/applications/tervala.desktop \
    /usr/share/icons/hicolor/scalable/apps/tervala.svg /usr/share/man/man1/tervala.1.gz \
    /usr/share/man/man1/tervala-report.1.gz /usr/share/man/man1/tervala-fftab-gen.1.gz \
    /usr/share/man/man1/tervala-to-fftab.1.gz /usr/share/man/man1/tervala-nec-to-fftab.1.gz \
    /usr/share/tervala/examples/zenith.txt \
    /usr/share/tervala/examples/sky/sky_cold_microwave.txt \
    /usr/share/tervala/examples/sky/sky_vhf_galactic.txt \
    /usr/share/doc/tervala/README.md /usr/share/doc/tervala/copyright; do
    [ -e "$f" ] || fail "not installed: $f"
done

step="desktop entry"
desktop-file-validate /usr/share/applications/tervala.desktop

step="man pages"
for page in tervala tervala-report tervala-fftab-gen tervala-to-fftab tervala-nec-to-fftab; do
    warnings="$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 \
        -l "/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)"
    [ -z "$warnings" ] || fail "man -l $page.1 warns: $warnings"
    warnings="$(zcat "/usr/share/man/man1/$page.1.gz" | groff -ww -man -Tutf8 -z 2>&1)"
    [ -z "$warnings" ] || fail "groff -ww $page.1 warns: $warnings"
done

step="--version and --help"
version="$(sed -n 's/^project(tervala VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
[ -n "$version" ] || fail "no version in CMakeLists.txt"
# No display: --version must not need a window.
out="$(env -u DISPLAY tervala --version)"
[ "$(head -n 1 <<<"$out")" = "tervala (Tervala) $version" ] || fail "tervala --version: $out"
for program in tervala-report tervala-fftab-gen tervala-to-fftab tervala-nec-to-fftab; do
    out="$($program --version)"
    [ "$(head -n 1 <<<"$out")" = "$program (Tervala) $version" ] || fail "$program --version: $out"
    $program --help | grep -q "$program" || fail "$program --help does not name $program"
done
code=0
out="$(tervala --no-such-option 2>&1)" || code=$?
[ "$code" -eq 2 ] && grep -q -- "'tervala --help'" <<<"$out" || fail "tervala --no-such-option: $code, $out"

step="a report on an installed example"
(cd "$work" && tervala-report --sky 10 --earth 290 /usr/share/tervala/examples/zenith.txt) \
    >"$work/report.txt"
grep -q '^FFTab: /usr/share/tervala/examples/zenith.txt$' "$work/report.txt" ||
    fail "no report header: $(cat "$work/report.txt")"
rows="$(grep -cE '^ +[0-9]+ +[0-9.]+ +[0-9.]+ +[0-9.]+ +[-+ ] ?[0-9.]+$' "$work/report.txt" || true)"
[ "$rows" -eq 19 ] || fail "expected 19 tilt rows, got $rows: $(cat "$work/report.txt")"
# The far-field examples alone match examples/*.txt: the sky tables are in examples/sky/.
tervala-report --sky 10 --earth 290 --csv /usr/share/tervala/examples/*.txt >"$work/all.csv" ||
    fail "the examples' glob is refused: $(cat "$work/all.csv")"
for sky in sky_cold_microwave sky_vhf_galactic; do
    tervala-report --sky-table "/usr/share/tervala/examples/sky/$sky.txt" --earth 290 \
        /usr/share/tervala/examples/zenith.txt >"$work/sky.txt" ||
        fail "the example sky table $sky.txt is refused"
    grep -q ' T_sky = .* to .* K ' "$work/sky.txt" || fail "no sky range: $(cat "$work/sky.txt")"
done

step="the Python module"
# Where Debian's python3 finds it, reading an installed example as tervala-report reads it.
(cd "$work" && /usr/bin/python3 - <<'EOF'
import json, subprocess, tervala
name = "/usr/share/tervala/examples/zenith.txt"
(p,) = tervala.read(name)
got = tervala.evaluate(p, sky=10, earth=290).as_dict()
report = subprocess.run(["tervala-report", "--json", "--sky", "10", "--earth", "290", name],
                        capture_output=True, text=True, check=True).stdout
assert got == json.loads(report)["tables"][0], got
EOF
) || fail "the installed Python module does not report as tervala-report does"

step="the installed calculator in a real window"
# The package's build has no test tools: the one that reads the window back is built apart.
cmake -S . -B build-check-package-tools -G Ninja -DCMAKE_BUILD_TYPE=Release -DTERVALA_BENCH=OFF
cmake --build build-check-package-tools --target screen_text
/usr/bin/python3 tools/check_installed_window.py /usr build-check-package-tools

step="remove the package"
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 remove -y tervala
installed=0
for f in /usr/bin/tervala /usr/bin/tervala-report /usr/share/tervala; do
    [ ! -e "$f" ] || fail "left behind after removal: $f"
done
step="done"
echo "check_package: all checks passed ($(basename "$deb") built, installed, checked and removed)"
