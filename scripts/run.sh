#!/usr/bin/env bash
# Shows the program's main job on Debian: installs what is missing, builds, and runs the
# loader under Wine in a fresh prefix with one serial port, COM7, that leads to a
# simulated remote device, a stand-in for the served program whose INI file names COM1,
# and auto-execute on for 3 seconds. The loader finds COM7, counts down, writes COM7 into
# the INI file and starts the stand-in, which asks the device for its status through
# COM7. Prints what happened and where its pictures are. On the screen when there is one
# (DISPLAY set), otherwise on a virtual one.
# Usage: run.sh [--interactive]
#   --interactive  auto-execute off and the window left open to try by hand (press
#                  Execute to go on); needs a screen.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

usage() { sed -n 's/^# \{0,1\}//;9,11p' "$0"; }
interactive=0
case "${1:-}" in
  "") ;;
  --interactive) interactive=1 ;;
  -h | --help) usage; exit 0 ;;
  *) usage >&2; exit 2 ;;
esac
if [ $interactive = 1 ] && [ -z "${DISPLAY:-}" ]; then
  echo "run.sh: --interactive needs a screen (DISPLAY is not set)." >&2
  exit 2
fi

bash scripts/deps.sh
source scripts/wine-env.sh
source tests/e2e/device/serial-line.sh

echo "== Building the Windows program (build/windows)"
cmake -G Ninja -S . -B build/windows -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" >/dev/null
cmake --build build/windows -j "$(nproc)" --target OstrelUSBLoader e2e_served_standin e2e_demo_run

# The template is kept in the build folder and made once; each run starts from a copy,
# so nothing of an earlier run (settings, folders) is carried over.
template="$root/build/windows/wine-template"
echo "== Preparing the Wine prefix (the first time takes about 15 s)"
scripts/wine-prefix.sh "$template"

run=$(mktemp -d "${TMPDIR:-/tmp}/ostrel-run.XXXXXX")
cleanup() {
  set +e
  ostrel_end_wineserver "$run/prefix"
  ostrel_stop_xvfb
  ostrel_stop_serial_line
  rm -rf "$run"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

port=COM7
echo "== Serial line: $port -> pseudo-terminal -> simulated device"
ostrel_start_serial_line "$run/line"
cp -a "$template" "$run/prefix"
mkdir -p "$run/home" "$run/tmp"
export WINEPREFIX="$run/prefix" HOME="$run/home" TMPDIR="$run/tmp"
# Before the prefix's server starts: Wine lists mapped ports only then.
ostrel_map_com_port "$run/prefix" "$port" "$run/line/a"

# The served program as a technician has it: the stand-in as C:\Ostrel\ostrel.exe
# beside its INI file, and the loader's settings naming both.
served="$run/prefix/drive_c/Ostrel"
mkdir -p "$served"
cp build/windows/e2e_served_standin.exe "$served/ostrel.exe"
printf '[serial]\r\nser_port=COM1\r\nbaud=9600\r\n' >"$served/ostrel.ini"
local_app_data=""
for user in "$run/prefix/drive_c/users"/*; do
  [ "$(basename "$user")" != Public ] && [ -d "$user/AppData/Local" ] && local_app_data="$user/AppData/Local"
done
[ -n "$local_app_data" ] || { echo "run.sh: the prefix has no user profile" >&2; exit 1; }
timeout=3
[ $interactive = 1 ] && timeout=0
mkdir -p "$local_app_data/Ostrel USB Loader"
printf 'VERSION=0.9.0.1\r\nEXE_FILE=C:\\Ostrel\\ostrel.exe\r\nINI_FILE=C:\\Ostrel\\ostrel.ini\r\nCOM_TEXT=ser_port=COM\r\nCONFIGURATION=1\r\nTIMEOUT=%s\r\n\r\n' \
  "$timeout" >"$local_app_data/Ostrel USB Loader/config.txt"
port_line() { grep -a '^ser_port=' "$served/ostrel.ini" | tr -d '\r'; }
before=$(port_line)

linger=0
if [ -z "${DISPLAY:-}" ]; then
  ostrel_start_xvfb
  echo "== No screen: running on a virtual one ($DISPLAY)"
else
  linger=4000 # time to read the served program's reply on the screen
  echo "== Starting on $DISPLAY"
fi

shots="$root/build/windows/screenshots"
mkdir -p "$shots"
rm -f "$shots"/*.bmp "$shots"/*.png
driver_args=(--app "$root/build/windows/OstrelUSBLoader.exe" --port "$port" --served "$served" --shots "$shots"
  --linger-ms "$linger")
[ $interactive = 1 ] && driver_args+=(--interactive)
# The stand-in shows the device's reply in a box as well as logging it. Started in the
# background and waited for, so that a TERM or Ctrl+C reaches the trap at once and
# not only after the window is closed.
(
  OSTREL_STANDIN_SHOW=1 wine build/windows/e2e_demo_run.exe "${driver_args[@]}" </dev/null | tee "$run/driver.log"
  exit "${PIPESTATUS[0]}"
) &
driver_status=0
wait $! || driver_status=$?

# The value of the first "NAME: value" line of a log.
value() { grep -a "^$1: " "$2" 2>/dev/null | head -1 | sed "s/^$1: //" | tr -d '\r'; }
log="$served/standin.log"
reply=$(value reply "$log")
echo
echo "== What happened"
line() { printf '%-33s%s\n' "$1" "$2"; }
line "Ports the loader saw:" "$(value 'ports seen' "$run/driver.log")"
line "INI port line before:" "$before"
line "INI port line after:" "$(port_line)"
if [ -f "$log" ]; then
  line "Served program's command line:" "$(value cmdline "$log")"
  line "Request sent through the port:" "$(value sent "$log") (on $(value port "$log"))"
  line "Device's reply through the port:" "${reply:-none ($(value error "$log"))}"
else
  line "Served program:" "not started"
fi
echo "The device's own log:"
sed 's/^/  /' "$run/line/device.log" 2>/dev/null || echo "  (none)"
for bmp in "$shots"/*.bmp; do
  [ -f "$bmp" ] || continue
  convert "$bmp" "${bmp%.bmp}.png" && rm -f "$bmp"
  echo "Screenshot: ${bmp%.bmp}.png"
done

if [ "$driver_status" -ne 0 ] || [ -z "$reply" ]; then
  echo "The demonstration did not complete (driver exit code $driver_status)." >&2
  exit 1
fi
echo "Done: the loader chose $port and the served program talked to the device through it."
