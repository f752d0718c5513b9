#!/usr/bin/env bash
# Runs one Windows test program under Wine with a serial line to the simulated device:
# starts the line, maps a COM port to it in a copy of the template prefix before any
# wineserver of that copy starts (Wine lists mapped ports only at server start), then
# hands over to scripts/wine-run.sh. The program learns the port from
# OSTREL_SERIAL_PORT and where the device logs from OSTREL_DEVICE_LOG.
# Usage: with-serial-line.sh [--template DIR] PROGRAM [ARGS...]   (as scripts/wine-run.sh)
# OSTREL_SERIAL_PORT picks the port (default COM12: two digits, which only the
# \\.\COMn form opens).
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
scripts=$(cd "$here/../../../scripts" && pwd)
source "$scripts/wine-env.sh"
source "$here/serial-line.sh"

ostrel_template_from_args "$@"
shift "$ostrel_template_args"
template=$ostrel_template
port=${OSTREL_SERIAL_PORT:-COM12}
ostrel_require_template with-serial-line.sh || exit 2

work=$(mktemp -d "${TMPDIR:-/tmp}/ostrel-serial.XXXXXX") || exit 1
cleanup() {
  ostrel_end_wineserver "$work/template"
  ostrel_stop_serial_line
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

ostrel_start_serial_line "$work/line" || exit 1
cp -a "$template" "$work/template" || exit 1
mkdir -p "$work/home" "$work/tmp"
if ! HOME="$work/home" TMPDIR="$work/tmp" ostrel_map_com_port "$work/template" "$port" "$work/line/a"; then
  echo "with-serial-line.sh: $port could not be mapped to $work/line/a" >&2
  exit 1
fi

OSTREL_WINE_TEMPLATE="$work/template" OSTREL_SERIAL_PORT="$port" OSTREL_DEVICE_LOG="$work/line/device.log" \
  "$scripts/wine-run.sh" "$@"
status=$?
if [ $status -ne 0 ]; then
  echo "--- simulated device log:"
  cat "$work/line/device.log"
fi
exit $status
