#!/usr/bin/env bash
# Runs one Windows program under Wine in a fresh copy of the template prefix, so that no
# test sees what another left behind; returns the program's exit code. CMake uses it as
# the emulator for every Windows test program. The copy shares the template's system
# folders as hard links (ostrel_copy_prefix): no test may write into C:\windows\system32,
# C:\windows\syswow64 or C:\windows\winsxs.
#
# Usage: wine-run.sh [--template DIR] PROGRAM [ARGS...]
# Environment:
#   OSTREL_WINE_TEMPLATE  the template prefix to copy (wins over --template); prepare one
#                         with scripts/wine-prefix.sh DIR
#   OSTREL_WINEPREFIX     run in this prefix as it is instead (no copy, server left alone)
#   OSTREL_KEEP_PREFIX=1  keep the copy afterwards and say where it is
#   OSTREL_WINEDEBUG      Wine's debug channels (WINEDEBUG; quiet, -all, unless set),
#                         e.g. err+all to see why a program found no window or display
#   OSTREL_SHARED_DISPLAY=1  use $DISPLAY (to watch a test on your screen; run one test at
#                         a time). Otherwise every program gets an Xvfb of its own: Wine's
#                         virtual desktops of tests running side by side on one display
#                         overlap, and a screenshot then shows another test's desktop.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/wine-env.sh"

ostrel_template_from_args "$@"
shift "$ostrel_template_args"
template=$ostrel_template
[ $# -ge 1 ] || { echo "usage: wine-run.sh [--template DIR] PROGRAM [ARGS...]" >&2; exit 2; }

own_display() {
  [ "${OSTREL_SHARED_DISPLAY:-0}" = 1 ] && [ -n "${DISPLAY:-}" ] && return 0
  ostrel_start_xvfb
}

if [ -n "${OSTREL_WINEPREFIX:-}" ]; then
  export WINEPREFIX="$OSTREL_WINEPREFIX"
  own_display || exit 1
  wine "$@" </dev/null
  rc=$?
  ostrel_stop_xvfb
  exit $rc
fi

ostrel_require_template wine-run.sh || exit 2

run=$(mktemp -d "${TMPDIR:-/tmp}/ostrel-wine.XXXXXX") || exit 1
prefix="$run/prefix"
cleanup() {
  ostrel_end_wineserver "$prefix"
  ostrel_stop_xvfb
  if [ "${OSTREL_KEEP_PREFIX:-0}" = 1 ]; then
    echo "wine-run.sh: prefix kept at $prefix" >&2
  else
    rm -rf "$run"
  fi
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# A copy of its own, but for the system folders, which nothing writes: programs and the
# server rewrite the registry and the user folders of their prefix.
ostrel_copy_prefix "$template" "$prefix" || exit 1
mkdir -p "$run/home" "$run/tmp"
export WINEPREFIX="$prefix" HOME="$run/home" TMPDIR="$run/tmp" OSTREL_XVFB_PIDFILE="$run/xvfb.pid"
own_display || exit 1

wine "$@" </dev/null
rc=$?
# A program that finds no window or display fails its cases all alike; say whether its
# X server had gone, so that the log tells that from a fault on Wine's side.
if [ $rc -ne 0 ] && [ -n "${OSTREL_XVFB_PID:-}" ] && ! ostrel_xvfb_running "$OSTREL_XVFB_PID"; then
  echo "wine-run.sh: the X server of this program (display $DISPLAY) ended before the program did" >&2
fi
exit $rc
