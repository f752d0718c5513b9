#!/usr/bin/env bash
# The whole test run: installs what is missing, builds the native and the Windows
# configurations, and runs every test (natively, then the Windows programs under Wine).
# Exits non-zero when any build or test failed. Leaves no Wine server or Xvfb behind.
# OSTREL_KEEP_RUN=1 keeps the run folder (prefixes, HOME) for a look afterwards.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
started=$SECONDS

bash scripts/deps.sh
source scripts/wine-env.sh
jobs=$(nproc)

# One folder for everything this run starts: its own HOME and TMPDIR (the wineservers'
# sockets and the per-test prefixes go there), and the template prefix.
run=$(mktemp -d "${TMPDIR:-/tmp}/ostrel-test.XXXXXX")
mkdir -p "$run/home" "$run/tmp"
export OSTREL_WINE_TEMPLATE="$run/template"
template_pid=""

cleanup() {
  local status=$?
  set +e
  [ -n "$template_pid" ] && kill "$template_pid" 2>/dev/null
  for prefix in "$run"/template "$run"/template.new.*/prefix "$run"/tmp/ostrel-wine.*/prefix; do
    ostrel_end_wineserver "$prefix"
  done
  # Left by a test program that was killed at its timeout before it could clean up.
  for pidfile in "$run"/tmp/ostrel-wine.*/xvfb.pid; do
    ostrel_stop_xvfb_of "$pidfile"
  done
  if [ "${OSTREL_KEEP_RUN:-0}" = 1 ]; then
    echo "Run folder kept: $run"
  else
    # When the run is interrupted, test programs clean up their own prefixes at the same
    # time and a last write can land while the folder is being removed: try again.
    for _ in $(seq 20); do
      rm -rf "$run" 2>/dev/null
      [ -e "$run" ] || break
      sleep 0.25
    done
  fi
  exit $status
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# wineboot takes a while and needs no build: let it work while the compilers do.
HOME="$run/home" TMPDIR="$run/tmp" scripts/wine-prefix.sh "$OSTREL_WINE_TEMPLATE" >"$run/template.log" 2>&1 &
template_pid=$!

echo "== Building (native: build/native, Windows: build/windows)"
cmake -G Ninja -S . -B build/native -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build/native -j "$jobs"
cmake -G Ninja -S . -B build/windows -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" >/dev/null
cmake --build build/windows -j "$jobs"

failed=()
echo "== Native tests"
ctest --test-dir build/native --output-on-failure --no-tests=error -j "$jobs" || failed+=(native)

echo "== Native unit tests under AddressSanitizer and UBSan (build/asan)"
cmake -G Ninja -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DOSTREL_SANITIZE=ON >/dev/null
cmake --build build/asan -j "$jobs"
ctest --test-dir build/asan -L 'unit|contract' --output-on-failure --no-tests=error -j "$jobs" || failed+=(asan)

echo "== Fuzzing the settings file, the comma text, the INI lines and the converter memory (build/fuzz)"
bash scripts/fuzz.sh || failed+=(fuzz)

echo "== Windows tests under Wine"
template_ok=0
wait "$template_pid" && template_ok=1
template_pid=""
if [ $template_ok = 0 ]; then
  echo "The template Wine prefix could not be prepared:" >&2
  cat "$run/template.log" >&2
  exit 1
fi
# Every Windows test program gets an Xvfb of its own from scripts/wine-run.sh (one shared
# display lets the virtual desktops of parallel tests cover each other).
export HOME="$run/home" TMPDIR="$run/tmp"
ctest --test-dir build/windows --output-on-failure --no-tests=error -j "$jobs" || failed+=(windows)

echo "== Test run took $((SECONDS - started)) s"
if [ ${#failed[@]} -gt 0 ]; then
  echo "FAILED: ${failed[*]} tests (screenshots of failed end-to-end tests: build/windows/e2e-artifacts)" >&2
  exit 1
fi
echo "All tests passed."
