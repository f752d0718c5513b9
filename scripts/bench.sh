#!/usr/bin/env bash
# The benchmark: builds the Windows configuration, then prints the table of figures
# (each a median over repeated runs, beside its floor measured in the same run) for
# the exe's size, the scan, the INI rewrite, start-up, the reaction to a plugged
# converter, the device lookup and idle CPU time, measured under Wine. Takes a few
# minutes. Not a test: it fails only when something could not be built or run.
#
# Usage: scripts/bench.sh [--quick] [scan] [ini] [startup] [phases] [reaction] [devices] [idle]
#   phases   start-up split into its phases (also part of startup)
#   --quick  fewer runs and a 10 s idle period, for a first look
#   groups   only these figures (default: all)
# Environment: OSTREL_BENCH_BUILD  the build folder (default build/windows, as the tests)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
source scripts/wine-env.sh
build=${OSTREL_BENCH_BUILD:-build/windows}
jobs=$(nproc)

echo "== Building the Windows configuration ($build, Release)"
cmake -G Ninja -S . -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" >/dev/null
cmake --build "$build" -j "$jobs" --target OstrelUSBLoader ostrel_bench empty_window window_by_hand >/dev/null

run=$(mktemp -d "${TMPDIR:-/tmp}/ostrel-bench.XXXXXX")
mkdir -p "$run/home" "$run/tmp" "$run/bin"
export HOME="$run/home" TMPDIR="$run/tmp"
prefix="$run/prefix"
cleanup() {
  set +e
  ostrel_end_wineserver "$prefix"
  ostrel_stop_xvfb
  rm -rf "$run"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

echo "== Size of the program"
# The Release link keeps no symbols, and the packages carry the exe as linked (the test
# unit.shipped_exe compares the zip's copy with it byte for byte): this is the size that
# ships, measured as it is, not after a strip of our own.
objdump=x86_64-w64-mingw32-objdump
exe="$build/OstrelUSBLoader.exe"
size=$(stat -c %s "$exe")
dlls=$($objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p' | sort -f | tr '\n' ' ')
symbols=$($objdump -t "$exe" | grep -q 'no symbols' && echo none || echo "present (not what ships)")
printf '| %-34s | %12.1f | %12s | %-4s | %7s | %-22s | %4s |\n' "exe size, as shipped, static" \
  "$(awk -v b="$size" 'BEGIN { print b / 1024 }')" "-" "KB" "-" "<= 290 KB" "1"
echo "  $size bytes; symbols: $symbols; DLLs it loads: $dlls"
echo "  (a DLL beyond the Windows system DLLs would be listed above, e.g. libstdc++-6.dll)"

echo "== Preparing a Wine prefix and a display"
scripts/wine-prefix.sh "$prefix" >"$run/prefix.log" 2>&1 || { cat "$run/prefix.log" >&2; exit 1; }
export WINEPREFIX="$prefix"
ostrel_start_xvfb
# One server for the whole run: the figures should not include its start.
wineserver -p
cp "$build/OstrelUSBLoader.exe" "$build/ostrel_bench.exe" "$build/empty_window.exe" "$build/window_by_hand.exe" \
  "$run/bin/"

echo "== Figures (Wine $(wine --version 2>/dev/null), $(nproc) CPUs)"
quick=0
idle=0
groups=()
for arg in "$@"; do
  case $arg in
    --quick) quick=1 ;;
    idle) idle=1 ;;
    *) groups+=("$arg") ;;
  esac
done
# No group named: every figure.
if [ ${#groups[@]} -eq 0 ] && [ $idle = 0 ]; then
  idle=1
  wine "$run/bin/ostrel_bench.exe" "$@" </dev/null
elif [ ${#groups[@]} -gt 0 ]; then
  options=()
  [ $quick = 1 ] && options+=(--quick)
  wine "$run/bin/ostrel_bench.exe" "${options[@]}" "${groups[@]}" </dev/null
fi

# Idle CPU time, read from Linux: Wine's GetProcessTimes gives no times for another
# process. The program and the empty window run side by side with one port present
# and the served program's files in place, so the program sits quiet as on a normal
# day; utime + stime of each process over the idle period, per minute.
cpu_ms() {  # /proc/PID/stat fields 14 and 15, in clock ticks; the name field may hold spaces
  local ticks
  ticks=$(sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }')
  awk -v t="$ticks" -v hz="$(getconf CLK_TCK)" 'BEGIN { print t * 1000 / hz }'
}
# The newest process of this run started from the exe $1 (else $2): Wine shows its
# command line as the Windows path, Z:\...\<run folder>\bin\<exe>.
process_of() {
  local found="" pid line
  for pid in $(pgrep -f "$(basename "$1")" 2>/dev/null); do
    line=$(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null) || continue
    [[ $line == *"$(basename "$run")"* && $line == *"$(basename "$1")"* ]] && found=$pid
  done
  echo "${found:-$2}"
}
if [ $idle = 1 ]; then
  seconds=60
  [ $quick = 1 ] && seconds=10
  wine "$run/bin/ostrel_bench.exe" prepare-idle </dev/null
  wine "$run/bin/OstrelUSBLoader.exe" </dev/null >/dev/null 2>&1 &
  program_pid=$!
  wine "$run/bin/empty_window.exe" </dev/null >/dev/null 2>&1 &
  empty_pid=$!
  sleep 6  # start-up over, first scans done
  # Where Debian's wine32 is installed too, `wine` starts the 32-bit loader, which hands
  # a 64-bit exe to a process of its own: the program is the process whose command line
  # names it in this run's folder.
  program_pid=$(process_of "$run/bin/OstrelUSBLoader.exe" "$program_pid")
  empty_pid=$(process_of "$run/bin/empty_window.exe" "$empty_pid")
  p0=$(cpu_ms $program_pid); e0=$(cpu_ms $empty_pid)
  sleep $seconds
  p1=$(cpu_ms $program_pid); e1=$(cpu_ms $empty_pid)
  grep -q OstrelUSBLoader "/proc/$program_pid/cmdline" || echo "  !! pid $program_pid is not the program"
  kill $program_pid $empty_pid 2>/dev/null || true
  wait $program_pid $empty_pid 2>/dev/null || true
  awk -v p0="$p0" -v p1="$p1" -v e0="$e0" -v e1="$e1" -v s="$seconds" 'BEGIN {
    p = (p1 - p0) * 60 / s; e = (e1 - e0) * 60 / s
    r = e > 0 ? sprintf("%.2fx", p / e) : "-"
    printf "| %-34s | %12.3f | %12.3f | %-4s | %7s | %-22s | %4d |\n", "idle CPU, one port, per minute", p, e, "ms", r, "< 50 ms/min", 1
  }'
  echo "  over ${seconds} s; clock tick $((1000 / $(getconf CLK_TCK))) ms; the wineserver's own work for the program is not in it"
fi
