#!/usr/bin/env bash
# Fuzzes every target of fuzz/ for SECONDS (default 600) at once, one process each, with clang's
# libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer, in the build directory
# build-fuzz (or $FUZZ_BUILD). New inputs go to build-fuzz/fuzz/work/NAME, crashes to
# build-fuzz/fuzz/artifacts/, each run's log to build-fuzz/fuzz/logs/NAME.log. Ends with a
# line per target (executions per second, coverage) and fails when any target found something.
# Usage: tools/fuzz.sh [SECONDS] [TARGET...]   (targets: folder, param, command, ...)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-600}
shift || true
build=${FUZZ_BUILD:-build-fuzz}
command -v clang++ >/dev/null || { echo "fuzz: clang++ is needed (tools/deps.sh installs it)"; exit 1; }
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVOLPANE_FUZZ=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target fuzz_all >/dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for src in fuzz/fuzz_*.cpp; do
        name=$(basename "$src" .cpp)
        targets+=("${name#fuzz_}")
    done
fi
out=$(cd "$build" && pwd)/fuzz
mkdir -p "$out/logs" "$out/artifacts"
pids=()
for t in "${targets[@]}"; do
    mkdir -p "$out/work/$t"
    "$out/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -close_fd_mask=3 \
        -print_final_stats=1 -artifact_prefix="$out/artifacts/$t-" \
        "$out/work/$t" "$PWD/fuzz/corpus/$t" >"$out/logs/$t.log" 2>&1 &
    pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
    wait "${pids[$i]}" || failed=1
done
for t in "${targets[@]}"; do
    log=$out/logs/$t.log
    last=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
    rate=$(grep -E 'stat::average_exec_per_sec' "$log" | awk '{print $2}' || true)
    cov=$(echo "$last" | sed -n 's/.*cov: \([0-9]*\).*ft: \([0-9]*\).*/cov \1 ft \2/p')
    found=$(grep -cE 'ERROR: |SUMMARY: |invariant broken' "$log" || true)
    printf 'fuzz %-12s %8s exec/s  %-20s %s\n' "$t" "${rate:-?}" "${cov:-?}" \
        "$([ "$found" -eq 0 ] && echo "nothing found" || echo "FOUND: see $log")"
done
exit $failed
