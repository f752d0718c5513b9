#!/usr/bin/env bash
# Shows the program's main job on Debian: installs what is missing, builds, and runs the
# loader under Wine in a fresh prefix where a Bluetooth link port (COM3) is listed before
# a USB converter whose line leads to a simulated remote device, with a stand-in for the
# served program whose INI file names COM1 and auto-execute on for 3 seconds. Two runs:
# in the first the converter is COM7 in one USB socket; two ports are listed, so the
# technician picks the converter by its device name and presses Execute, and the loader
# remembers it. In the second it comes back in another socket, at first without its
# driver (a device in "Other devices" with problem code 28, no port): the loader says so
# and counts down for nothing; then its driver is "installed" and it is COM12: the
# loader finds it by its device, selects it, counts down and starts the stand-in, which
# asks the device for its status through COM12. Prints what happened and where its pictures are.
# On the screen when there is one (DISPLAY set), otherwise on a virtual one.
# Usage: run.sh [--interactive]
#   --interactive  one run, auto-execute off and the window left open to try by hand
#                  (press Execute to go on); needs a screen.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

usage() { sed -n 's/^# \{0,1\}//;12,14p' "$0"; }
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
echo "== Preparing the Wine prefix (the first time takes about 15 s)"
ostrel_run_cleanup_more() { ostrel_stop_serial_line; }
ostrel_run_in_fresh_prefix "$root/build/windows/wine-template" run
run=$ostrel_run

first_port=COM7
second_port=COM12
bluetooth_port=COM3
echo "== Serial line: $first_port -> pseudo-terminal -> simulated device"
ostrel_start_serial_line "$run/line"
# Before the prefix's server starts: Wine lists mapped ports only then.
ostrel_map_com_port "$run/prefix" "$first_port" "$run/line/a"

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
config="$local_app_data/Ostrel USB Loader"
mkdir -p "$config"
# Saved by this release, as the build wrote its version.
version=$(sed -n 's/^#define OSTREL_VERSION_TEXT "\(.*\)"$/\1/p' build/windows/generated/ostrel_version.h)
[ -n "$version" ] || { echo "run.sh: the build wrote no version header" >&2; exit 1; }
printf 'VERSION=%s\r\nEXE_FILE=C:\\Ostrel\\ostrel.exe\r\nINI_FILE=C:\\Ostrel\\ostrel.ini\r\nCOM_TEXT=ser_port=COM\r\nCONFIGURATION=1\r\nTIMEOUT=%s\r\n\r\n' \
  "$version" "$timeout" >"$config/config.txt"
port_line() { grep -a '^ser_port=' "$served/ostrel.ini" | tr -d '\r'; }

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

# One run of the loader through the demonstration's driver: PORT SOCKET NAME [ARGS...].
# The stand-in shows the device's reply in a box as well as logging it. Started in the
# background and waited for, so that a TERM or Ctrl+C reaches the trap at once and not
# only after the window is closed. Leaves the driver's output in $run/NAME.log.
run_loader() {
  local port=$1 socket=$2 name=$3
  shift 3
  local args=(--app "$root/build/windows/OstrelUSBLoader.exe" --port "$port" --socket "$socket"
    --bluetooth "$bluetooth_port" --served "$served" --shots "$shots" --shot-prefix "$name-"
    --linger-ms "$linger" "$@")
  (
    OSTREL_STANDIN_SHOW=1 wine build/windows/e2e_demo_run.exe "${args[@]}" </dev/null | tee "$run/$name.log"
    exit "${PIPESTATUS[0]}"
  ) &
  local status=0
  wait $! || status=$?
  return $status
}

# The value of the first "NAME: value" line of a log.
value() { grep -a "^$1: " "$2" 2>/dev/null | head -1 | sed "s/^$1: //" | tr -d '\r'; }
line() { printf '%-36s%s\n' "$1" "$2"; }
log="$served/standin.log"
memory="$config/converter.txt"

before=$(port_line)
if [ $interactive = 1 ]; then
  echo "== The loader, for you to try: $bluetooth_port is a Bluetooth link, $first_port the converter"
  driver_status=0
  run_loader "$first_port" 1 window --interactive || driver_status=$?
else
  echo "== First run: $bluetooth_port (Bluetooth link) and the converter on $first_port in USB socket 1"
  first_status=0
  run_loader "$first_port" 1 first --pick || first_status=$?
  first_after=$(port_line)
  first_reply=$(value reply "$log")
  first_memory=$(tr -d '\r' <"$memory" 2>/dev/null | tr '\n' ' ')
  [ -f "$log" ] && mv "$log" "$run/first-standin.log"

  echo "== Second run: the converter comes back in USB socket 2, first without its driver, then on $second_port"
  # Wine maps a port to the line only when its server starts: the converter's line is
  # now COM12.
  wine reg delete 'HKLM\Software\Wine\Ports' /v "$first_port" /f >/dev/null 2>&1 || true
  ostrel_map_com_port "$run/prefix" "$second_port" "$run/line/a"
  second_before=$(port_line)
  driver_status=0
  run_loader "$second_port" 2 second --driverless-first || driver_status=$?
fi
reply=$(value reply "$log")

echo
echo "== What happened"
if [ $interactive = 0 ]; then
  echo "First run: nothing remembered yet, two ports listed"
  line "  Ports the loader saw:" "$(value 'ports seen' "$run/first.log")"
  line "  Its label for the selected port:" "$(value selected "$run/first.log")"
  line "  The technician picked:" "$(value picked "$run/first.log")"
  line "  INI port line before, after:" "$before, $first_after"
  line "  Device's reply through the port:" "${first_reply:-none}"
  line "  Converter remembered:" "${first_memory:-nothing}"
  echo "Second run: the converter in another USB socket, at first without its driver"
  line "  Ports the loader saw:" "$(value 'without its driver, ports seen' "$run/second.log")"
  line "  The loader said:" "$(value 'without its driver, the loader says' "$run/second.log")"
  line "  With auto-execute on, it:" "$(value 'without its driver, the loader' "$run/second.log")"
  echo "Then its driver is installed: the converter gets a port, with another COM number"
  line "  Ports the loader saw:" "$(value 'ports seen' "$run/second.log")"
  line "  The loader selected:" "$(value selected "$run/second.log")"
  line "  Countdown:" "$(value countdown "$run/second.log")"
  line "  INI port line before, after:" "$second_before, $(port_line)"
else
  line "Ports the loader saw:" "$(value 'ports seen' "$run/window.log")"
  line "INI port line before, after:" "$before, $(port_line)"
fi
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

if [ $interactive = 0 ] && { [ "$first_status" -ne 0 ] || [ -z "$first_reply" ]; }; then
  echo "The demonstration's first run did not complete (driver exit code $first_status)." >&2
  exit 1
fi
if [ "$driver_status" -ne 0 ] || [ -z "$reply" ]; then
  echo "The demonstration did not complete (driver exit code $driver_status)." >&2
  exit 1
fi
if [ $interactive = 0 ]; then
  echo "Done: the loader found the converter on $second_port by its device and the served program talked to the device through it."
else
  echo "Done: the served program talked to the device through the port you chose."
fi
