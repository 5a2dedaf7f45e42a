#!/usr/bin/env bash
# Installs the Debian 12 packages Tervala needs, where they are missing:
#   tools/install_deps.sh build   what building and running the programs need
#   tools/install_deps.sh test    that and the tools of the tests, sanitizers, fuzzing and packages
#                                 (the default)
#   tools/install_deps.sh windows that, the Windows cross build and wine to run and test it
#   tools/install_deps.sh web     what building the programs and the browser page needs
set -euo pipefail
build_packages=(
    cmake g++ ninja-build pkg-config
    freeglut3-dev libglew-dev libglu1-mesa-dev libgl-dev libx11-dev libopenal-dev
    libgl1-mesa-dri libhdf5-dev
    liberfa-dev libcfitsio-dev libchealpix-dev pybind11-dev python3-dev
)
test_packages=(
    libgtest-dev libgmock-dev libbenchmark-dev
    fonts-pc libfreetype-dev libpng-dev
    xvfb xauth xdotool x11-utils openbox
    python3 python3-xlib python3-pil python3-numpy python3-jsonschema sox
    clang-14 libclang-rt-14-dev nec2c
    dpkg-dev file librsvg2-bin desktop-file-utils man-db groff-base lintian
    chromium poppler-utils
    openems python3-openems python3-h5py
    python3-astropy python3-healpy python3-scipy python3-matplotlib python3-distributed python3-venv
)
web_packages=(emscripten)
windows_packages=(
    g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-tools googletest wine wine64
)
case "${1:-test}" in
    build) packages=("${build_packages[@]}") ;;
    test) packages=("${build_packages[@]}" "${test_packages[@]}") ;;
    windows) packages=("${build_packages[@]}" "${test_packages[@]}" "${windows_packages[@]}") ;;
    web) packages=("${build_packages[@]}" "${web_packages[@]}") ;;
    *)
        echo "usage: tools/install_deps.sh [build | test | windows | web]" >&2
        exit 2
        ;;
esac
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
# Another apt or dpkg (an unattended upgrade, a second build) may hold the lock: wait for it.
apt_get=("${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600)
"${apt_get[@]}" update
DEBIAN_FRONTEND=noninteractive "${apt_get[@]}" install -y "${missing[@]}"
