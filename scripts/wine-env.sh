# Shared settings and helpers for every script that runs Wine; sourced, never run.
# shellcheck shell=bash
# Quiet, 64-bit Wine that never offers to install Mono or Gecko and never adds menu entries.
export WINEDEBUG=${OSTREL_WINEDEBUG:--all}
export WINEARCH=win64
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

# Ends the wineserver of one prefix and waits for it, so its files can be removed.
# Quietly does nothing when the prefix has no server running.
ostrel_end_wineserver() {
  local prefix=$1
  [ -d "$prefix" ] || return 0
  WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1 || true
  WINEPREFIX="$prefix" wineserver -w >/dev/null 2>&1 || true
}

# Makes DEST a prefix like TEMPLATE. The system folders (system32 and winsxs: about 670 MB
# of DLLs that nothing writes once the template is booted; syswow64, another 525 MB, where
# the machine has wine32 as well) become hard links into the template, the rest (the
# registry, the user folders: about 25 MB) is copied. A full copy for every test program
# cost about half a second of system time each and wrote some 60 GB to the page cache in
# one test run. Where links cannot be made (another file system), those folders are
# copied too.
ostrel_copy_prefix() {
  local template=$1 dest=$2 folder
  local shared=(drive_c/windows/system32 drive_c/windows/syswow64 drive_c/windows/winsxs)
  mkdir -p "$dest" || return 1
  tar -C "$template" "${shared[@]/#/--exclude=./}" -cf - . | tar -C "$dest" -xpf - || return 1
  for folder in "${shared[@]}"; do
    [ -e "$template/$folder" ] || continue
    cp -al "$template/$folder" "$dest/$folder" 2>/dev/null && continue
    rm -rf "${dest:?}/$folder"
    cp -a "$template/$folder" "$dest/$folder" || return 1
  done
}

# Starts an Xvfb on a free display and exports DISPLAY; its pid goes to OSTREL_XVFB_PID
# and, when OSTREL_XVFB_PIDFILE names a file, into that file (for a cleanup elsewhere).
# -displayfd lets the server pick the display number, so parallel runs never collide.
ostrel_start_xvfb() {
  local fifo_dir fd_file display=""
  fifo_dir=$(mktemp -d "${TMPDIR:-/tmp}/ostrel-xvfb.XXXXXX")
  fd_file="$fifo_dir/display"
  mkfifo "$fd_file"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fd_file" >/dev/null 2>&1 &
  OSTREL_XVFB_PID=$!
  # The server writes the display number and a newline once it accepts clients.
  read -r -t 20 display <"$fd_file" || true
  rm -rf "$fifo_dir"
  if [ -z "$display" ]; then
    echo "Xvfb did not start" >&2
    kill "$OSTREL_XVFB_PID" 2>/dev/null || true
    OSTREL_XVFB_PID=""
    return 1
  fi
  export DISPLAY=":$display"
  [ -z "${OSTREL_XVFB_PIDFILE:-}" ] || echo "$OSTREL_XVFB_PID" >"$OSTREL_XVFB_PIDFILE"
}

# True while the process is an Xvfb that has not ended (an ended child not yet reaped
# still has its name, so its state is read too).
ostrel_xvfb_running() {
  local stat
  [ "$(cat "/proc/$1/comm" 2>/dev/null)" = Xvfb ] || return 1
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  [ "${stat%% *}" != Z ]
}

# Ends the Xvfb whose pid a file holds, if that process is still an Xvfb.
ostrel_stop_xvfb_of() {
  local pid
  pid=$(cat "$1" 2>/dev/null) || return 0
  ostrel_xvfb_running "$pid" && kill "$pid" 2>/dev/null
  return 0
}

# Ends the Xvfb that ostrel_start_xvfb started, if any.
ostrel_stop_xvfb() {
  if [ -n "${OSTREL_XVFB_PID:-}" ]; then
    kill "$OSTREL_XVFB_PID" 2>/dev/null || true
    wait "$OSTREL_XVFB_PID" 2>/dev/null || true
    OSTREL_XVFB_PID=""
  fi
}

# The template prefix a runner was given: "--template DIR" leading its arguments, or
# OSTREL_WINE_TEMPLATE, which wins. Sets ostrel_template, and ostrel_template_args to
# how many arguments that took, for the caller's shift.
ostrel_template_from_args() {
  ostrel_template=""
  ostrel_template_args=0
  if [ "${1:-}" = "--template" ]; then
    ostrel_template=${2:-}
    ostrel_template_args=2
  fi
  ostrel_template=${OSTREL_WINE_TEMPLATE:-$ostrel_template}
}

# Fails, saying how to make one, when ostrel_template is no prepared template prefix.
# $1: the script's name for the message.
ostrel_require_template() {
  [ -n "$ostrel_template" ] && [ -f "$ostrel_template/.ostrel-template" ] && return 0
  echo "$1: no template prefix at '${ostrel_template}'." >&2
  echo "  Prepare one with: scripts/wine-prefix.sh DIR, then set OSTREL_WINE_TEMPLATE=DIR" >&2
  echo "  (ctest's wine.prefix test does this for the build folder's own template)." >&2
  return 1
}

# For a script that runs the program by hand (run.sh, screenshot.sh): a run folder
# ($ostrel_run, named after $2) holding a fresh copy of the template prefix $1 (made
# first if it is not, kept for the next run), with WINEPREFIX, HOME and TMPDIR pointing
# into it. On the way out the run's wineserver and Xvfb end, the caller's
# ostrel_run_cleanup_more runs if it defines one, and the folder goes.
ostrel_run_in_fresh_prefix() {
  local template=$1 name=$2
  "$(dirname "${BASH_SOURCE[0]}")/wine-prefix.sh" "$template" || return 1
  ostrel_run=$(mktemp -d "${TMPDIR:-/tmp}/ostrel-$name.XXXXXX") || return 1
  trap ostrel_end_run EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
  ostrel_copy_prefix "$template" "$ostrel_run/prefix" || return 1
  mkdir -p "$ostrel_run/home" "$ostrel_run/tmp"
  export WINEPREFIX="$ostrel_run/prefix" HOME="$ostrel_run/home" TMPDIR="$ostrel_run/tmp"
}

ostrel_end_run() {
  set +e
  ostrel_end_wineserver "$ostrel_run/prefix"
  ostrel_stop_xvfb
  declare -F ostrel_run_cleanup_more >/dev/null && ostrel_run_cleanup_more
  rm -rf "$ostrel_run"
}
