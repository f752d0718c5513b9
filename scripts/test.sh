#!/usr/bin/env bash
# The whole test run: installs what is missing, builds the native and the Windows
# configurations with GCC (warnings as errors) and runs every test (natively, then the
# Windows programs under Wine); builds the 32-bit exe and runs its unit tests and its
# start-up, Execute and device-name tests under 32-bit Wine; builds both again with Clang,
# as far as its tests need, and runs the native tests (under AddressSanitizer and UBSan),
# the Windows unit tests and one start-up-and-Execute test of the Clang exe; fuzzes the
# parsers; and runs clang-tidy on every source file, at zero findings.
# Exits non-zero when any build or test failed. Leaves no Wine server or Xvfb behind.
# OSTREL_KEEP_RUN=1 keeps the run folder (prefixes, HOME) for a look afterwards.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
started=$SECONDS

# Each step's heading says how far into the run it starts, so a slow step shows in the log.
step() { echo "== [$((SECONDS - started)) s] $*"; }

bash scripts/deps.sh
source scripts/wine-env.sh
jobs=$(nproc)

# One folder for everything this run starts: its own HOME and TMPDIR (the wineservers'
# sockets and the per-test prefixes go there), and the template prefix.
run=$(mktemp -d "${TMPDIR:-/tmp}/ostrel-test.XXXXXX")
mkdir -p "$run/home" "$run/tmp"
export OSTREL_WINE_TEMPLATE="$run/template"
template_pid=""
tidy_pid=""
fuzz_pid=""

cleanup() {
  local status=$?
  set +e
  [ -n "$template_pid" ] && kill "$template_pid" 2>/dev/null
  [ -n "$tidy_pid" ] && kill "$tidy_pid" 2>/dev/null
  [ -n "$fuzz_pid" ] && kill "$fuzz_pid" 2>/dev/null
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

# The configurations are the presets of CMakePresets.json (build/<preset>).
step "Configuring build/native, build/windows, build/windows-x86, build/native-clang, build/windows-clang, build/fuzz"
for preset in native windows-x86 native-clang; do
  cmake --preset "$preset" >/dev/null
done
# The installer and the second zip carry the 32-bit exe beside the 64-bit one. The Clang
# build is told of it too, so that clang-tidy finds the installer test's compile command;
# it builds no packages (only what its tests below run).
for preset in windows windows-clang; do
  cmake --preset "$preset" -DOSTREL_EXE_X86="$root/build/windows-x86/OstrelUSBLoader.exe" >/dev/null
done
bash scripts/fuzz.sh --configure

# clang-tidy needs only the compile commands, and its work is the largest of the run: it
# starts now, at a lower priority, and fills what the builds and the Wine tests (which
# mostly wait on windows and timers) leave of the processors.
step "clang-tidy on every source file, in the background (log: build/tidy.log)"
nice -n 10 bash scripts/tidy.sh -j "$jobs" build/native-clang build/windows-clang build/fuzz >build/tidy.log 2>&1 &
tidy_pid=$!

step "Building with GCC (native: build/native, Windows: build/windows, 32-bit Windows: build/windows-x86)"
cmake --build build/native -j "$jobs"
# The 32-bit exe (which the 64-bit build packages), and only the tests that run under
# 32-bit Wine: the full Wine suite stays on the 64-bit build. The installer's test loads
# the 32-bit machine stand-in into the (32-bit) installer.
x86_tests=(unit_tests startup_e2e execute_e2e journey_device_names_e2e e2e_machine_lookup)
cmake --build build/windows-x86 -j "$jobs" --target "${x86_tests[@]}"
cmake --build build/windows -j "$jobs"

# Clang builds only what its tests below run.
step "Building with Clang (native: build/native-clang, Windows: build/windows-clang)"
cmake --build build/native-clang -j "$jobs"
cmake --build build/windows-clang -j "$jobs" --target unit_tests execute_e2e

# The fuzzers run one process at a time and need nothing else: in the background at a
# lower priority, a fixed number of inputs each (about the work of 20 s each on an idle
# core), they fill what the Wine tests leave of the processors.
step "Fuzzing the settings file, the comma text, the INI lines and the converter memory, in the background (log: build/fuzz.log)"
nice -n 10 bash scripts/fuzz.sh --runs 120000 >build/fuzz.log 2>&1 &
fuzz_pid=$!

failed=()
step "Native tests (GCC; Clang under AddressSanitizer and UBSan)"
ctest --test-dir build/native --output-on-failure --no-tests=error -j "$jobs" || failed+=(native)
ctest --test-dir build/native-clang -L 'unit|contract' --output-on-failure --no-tests=error -j "$jobs" ||
  failed+=(native-clang)

step "Windows tests under Wine"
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
step "Windows tests of the 32-bit build under 32-bit Wine: unit tests, start-up, Execute, device names"
ctest --test-dir build/windows-x86 -R '^(unit\.|e2e\.(startup_e2e|execute_e2e|journey_device_names_e2e)$)' \
  --output-on-failure --no-tests=error -j "$jobs" || failed+=(windows-x86)
# The packages carry the GCC exes: the shipped exes' checks (their size goal) and the
# installer's contents are not the Clang exe's.
step "Windows tests of the Clang build under Wine: unit tests, start-up and Execute"
ctest --test-dir build/windows-clang -R '^(unit\.|e2e\.execute_e2e$)' \
  -E '^unit\.(shipped_exe|shipped_exe_x86|installer_contents)$' --output-on-failure \
  --no-tests=error -j "$jobs" || failed+=(windows-clang)

step "Fuzzing"
fuzz_ok=0
wait "$fuzz_pid" && fuzz_ok=1
fuzz_pid=""
cat build/fuzz.log
[ $fuzz_ok = 1 ] || failed+=(fuzz)

step "clang-tidy"
tidy_ok=0
wait "$tidy_pid" && tidy_ok=1
tidy_pid=""
cat build/tidy.log
[ $tidy_ok = 1 ] || failed+=(clang-tidy)

echo "== Test run took $((SECONDS - started)) s"
if [ ${#failed[@]} -gt 0 ]; then
  echo "FAILED: ${failed[*]} tests (screenshots of failed end-to-end tests: build/windows/e2e-artifacts)" >&2
  exit 1
fi
echo "All tests passed."
