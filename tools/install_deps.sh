#!/usr/bin/env bash
# Installs what building, running and testing Tervala need on Debian 12, where it is missing;
# `install_deps.sh windows` adds the Windows cross build and wine to run it.
set -euo pipefail
packages=(
    cmake g++ ninja-build pkg-config
    freeglut3-dev libglew-dev libglu1-mesa-dev libgl-dev libx11-dev libopenal-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    fonts-pc libfreetype-dev libpng-dev
    xvfb xauth xdotool x11-utils openbox libgl1-mesa-dri
    python3 python3-xlib python3-pil sox
    clang-14 libclang-rt-14-dev nec2c
)
if [ "${1:-}" = windows ]; then
    packages+=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-tools googletest
        wine wine64)
fi
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y "${missing[@]}"
