# A serial line for Wine backed by the simulated device; sourced, never run.
# shellcheck shell=bash
# socat makes a pseudo-terminal pair: Wine maps one end (DIR/a) to a COM port, the
# simulated device answers on the other (DIR/b). The device's log is DIR/device.log.

ostrel_device_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# Starts the pair and the device in DIR; their pids go to OSTREL_SOCAT_PID and
# OSTREL_DEVICE_PID. Fails when the pair's ends did not appear.
ostrel_start_serial_line() {
  local dir=$1
  mkdir -p "$dir"
  socat -d -d "pty,raw,echo=0,link=$dir/a" "pty,raw,echo=0,link=$dir/b" 2>"$dir/socat.log" &
  OSTREL_SOCAT_PID=$!
  local i
  for i in $(seq 100); do
    [ -e "$dir/a" ] && [ -e "$dir/b" ] && break
    sleep 0.05
  done
  if ! [ -e "$dir/a" ] || ! [ -e "$dir/b" ]; then
    echo "socat did not make the serial line:" >&2
    cat "$dir/socat.log" >&2
    return 1
  fi
  bash "$ostrel_device_dir/simulated-device.sh" "$dir/b" "$dir/device.log" &
  OSTREL_DEVICE_PID=$!
  for i in $(seq 100); do
    grep -q '^ready' "$dir/device.log" 2>/dev/null && return 0
    sleep 0.05
  done
  echo "the simulated device did not start" >&2
  return 1
}

# Ends the device and the pair, if they still run.
ostrel_stop_serial_line() {
  local pid
  for pid in "${OSTREL_DEVICE_PID:-}" "${OSTREL_SOCAT_PID:-}"; do
    [ -n "$pid" ] || continue
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  OSTREL_DEVICE_PID=""
  OSTREL_SOCAT_PID=""
  return 0
}

# Maps COMn of a prefix whose server is not running to TTY; Wine's mount manager then
# lists the port in the serial-port key when the server starts.
ostrel_map_com_port() {
  local prefix=$1 port=$2 tty=$3
  WINEPREFIX="$prefix" wine reg add 'HKLM\Software\Wine\Ports' /v "$port" /d "$tty" /f >/dev/null 2>&1
  WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1
  WINEPREFIX="$prefix" wineserver -w >/dev/null 2>&1
  grep -q "\"$port\"=\"$tty\"" "$prefix/system.reg"
}
