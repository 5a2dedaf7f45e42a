#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (fuzz preset) and gives each a short run from its seeds
# and kept regression inputs. A crash, a sanitizer report or a broken invariant fails the run.
# Longer runs: FUZZ_SECONDS=300 tools/fuzz_smoke.sh [target ...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-5}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for src in fuzz/*_fuzz.cpp; do targets+=("$(basename "$src" .cpp)"); done
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for t in "${targets[@]}"; do
    # New inputs go to a scratch folder; the kept seeds and regressions stay as they are.
    mkdir -p "$work/$t"
    echo "== $t: ${seconds} s"
    # A target's dictionary (fuzz/NAME.dict), when it has one.
    dict=()
    if [ -f fuzz/"$t".dict ]; then dict=(-dict=fuzz/"$t".dict); fi
    if ! build-fuzz/fuzz/"$t" "${dict[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$work/$t-" -print_final_stats=1 \
        "$work/$t" fuzz/seeds/"$t" fuzz/regressions/"$t" >"$work/$t.log" 2>&1; then
        tail -n 80 "$work/$t.log"
        echo "$t failed; the failing input is in $work (copy it to fuzz/regressions/$t)"
        trap - EXIT
        exit 1
    fi
    grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb|^Done' "$work/$t.log" || true
done
