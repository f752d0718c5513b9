#!/usr/bin/env bash
# Builds the fuzz targets (tests/fuzz, clang with libFuzzer, ASan and UBSan) and runs each
# for a while; a target passes when no input crashed it or broke one of its invariants.
# Ends with "N passed, N failed" and exits non-zero when a target failed.
#
# Usage: fuzz.sh [--seconds N]   (per target; default 20, so the four take about a minute and a half)
#        fuzz.sh --runs N        (N inputs per target, however long that takes: the same work on
#                                a busy machine, as when scripts/test.sh runs it beside other work)
#        fuzz.sh --configure     (only configures build/fuzz: its compile commands, for clang-tidy)
# The corpus grows in build/fuzz/corpus/<target> from run to run (the committed seeds in
# tests/fuzz/corpus are only read); a failing input is saved in build/fuzz/artifacts.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

seconds=20
runs=""
configure_only=0
while [ $# -gt 0 ]; do
  case $1 in
    --seconds) seconds=${2:?--seconds needs a number}; shift 2 ;;
    --runs) runs=${2:?--runs needs a number}; shift 2 ;;
    --configure) configure_only=1; shift ;;
    *) echo "usage: fuzz.sh [--seconds N | --runs N | --configure]" >&2; exit 2 ;;
  esac
done
if [ -n "$runs" ]; then
  limit=(-runs="$runs")
else
  limit=(-max_total_time="$seconds")
fi

OSTREL_WITH_CLANG=1 bash scripts/deps.sh
build=${OSTREL_FUZZ_BUILD:-$root/build/fuzz}
CC=clang CXX=clang++ cmake -G Ninja -S tests/fuzz -B "$build" >/dev/null
[ $configure_only = 1 ] && exit 0
cmake --build "$build" >/dev/null

targets=(settings_parser comma_text ini_lines converter_memory)
mkdir -p "$build/artifacts" "$build/logs"
passed=0
failed=0
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  log="$build/logs/$target.log"
  mkdir -p "$corpus"
  status=0
  began=$SECONDS
  # The growing corpus first: libFuzzer adds new inputs to the first folder only. The
  # value profile rewards getting closer in byte comparisons (key names, lead bytes).
  "$build/fuzz_$target" "${limit[@]}" -print_final_stats=1 -timeout=10 -rss_limit_mb=2048 \
    -max_len=4096 -use_value_profile=1 -artifact_prefix="$build/artifacts/$target-" "$corpus" "tests/fuzz/corpus/$target" \
    >"$log" 2>&1 || status=$?
  # A target that fails on a seed stops before it reports coverage.
  executed=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  coverage=$({ grep -o 'cov: [0-9]*' "$log" || true; } | tail -1 | cut -d' ' -f2)
  if [ $status -eq 0 ] && grep -q '^Done [0-9]* runs' "$log"; then
    passed=$((passed + 1))
    echo "fuzz_$target: ${executed:-?} inputs in $((SECONDS - began)) s, ${coverage:-?} edges covered, corpus $(ls "$corpus" | wc -l): clean"
  else
    failed=$((failed + 1))
    echo "fuzz_$target: FAILED after ${executed:-?} inputs (exit $status); log: $log"
    { grep -E 'invariant broken|^==[0-9]+==ERROR|runtime error|Test unit written' "$log" || true; } |
      head -5 | sed 's/^/  /'
  fi
done
echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
