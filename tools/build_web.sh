#!/usr/bin/env bash
# Builds the report engine to WebAssembly with Debian's emscripten and writes the page
# build-web/tervala.html (one file, nothing to install). Arguments go to the configure step,
# e.g. -DTERVALA_WERROR=ON.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install_deps.sh web
# Emscripten's own scripts need Debian's acorn, which a node from elsewhere does not find.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF "$@"
cmake --build build-web
echo "build-web/tervala.html: $(stat -c %s build-web/tervala.html) bytes"
