#!/usr/bin/env bash
# Installs what is missing, builds Tervala and starts the calculator.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install_deps.sh
tools/build.sh
if [ -z "${DISPLAY:-}" ]; then
    echo "tervala: no X display (DISPLAY is not set); start it from a desktop session." >&2
    exit 1
fi
exec build/tervala "$@"
