#!/usr/bin/env bash
# Installs what is missing, builds Tervala and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install_deps.sh test
# Warnings are errors here, as in the presets; a plain build only shows them.
tools/build.sh -DTERVALA_WERROR=ON
# The headless tests mostly wait (for prompts, pauses and frames): twice as many as there are
# cores. The real-program tests draw and record under Xvfb: one per core.
ctest --test-dir build --output-on-failure -j "$((2 * $(nproc)))" -LE real
ctest --test-dir build --output-on-failure -j "$(nproc)" -L real
