#!/usr/bin/env bash
# The simulated remote equipment: answers requests, one line each, on its end of a
# serial line, and logs every exchange. Runs until the line goes away.
# Usage: simulated-device.sh TTY LOG
set -uo pipefail
tty=${1:?usage: simulated-device.sh TTY LOG}
log=${2:?usage: simulated-device.sh TTY LOG}

exec 3<>"$tty" || exit 1
echo "ready on $tty" >>"$log"
# Requests end with CR LF; read splits at LF, so the CR is taken off here.
while IFS= read -r -u 3 request; do
  request=${request%$'\r'}
  case $request in
    "STATUS?") reply="OK VOR-1 READY" ;;
    "PING") reply="PONG" ;;
    *) reply="ERR UNKNOWN COMMAND" ;;
  esac
  printf '%s\r\n' "$reply" >&3
  printf 'got: %s\nsent: %s\n' "$request" "$reply" >>"$log"
done
echo "line closed" >>"$log"
