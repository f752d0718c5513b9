#!/usr/bin/env bash
# The installer on a 32-bit Windows: in a 32-bit Wine prefix of its own, a silent install
# in each mode puts the 32-bit exe as built in place (the 64-bit one is installed on
# 64-bit Windows: e2e.install_package), and a silent uninstall takes it away again.
# Usage: installer_x86_test.sh INSTALLER EXE_X86
set -uo pipefail
installer=$(realpath "${1:?usage: installer_x86_test.sh INSTALLER EXE_X86}")
exe86=$(realpath "${2:?usage: installer_x86_test.sh INSTALLER EXE_X86}")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../../scripts/wine-env.sh"
source "$here/../support/checks.sh"

# Named like scripts/wine-run.sh's folders, so that the test run's cleanup finds its
# server if this script is killed.
work=$(mktemp -d "${TMPDIR:-/tmp}/ostrel-wine.XXXXXX") || exit 1
export WINEPREFIX="$work/prefix" WINEARCH=win32 HOME="$work/home" TMPDIR="$work/tmp"
cleanup() {
  ostrel_end_wineserver "$WINEPREFIX"
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$HOME" "$TMPDIR"
unset DISPLAY
wineboot -i >/dev/null 2>&1
wineserver -w
[ -d "$WINEPREFIX/drive_c/windows/syswow64" ] && { echo "not a 32-bit prefix"; exit 1; }

# A silent install for all users, then one just for the user; each folder holds the 32-bit exe.
wine "$installer" /S /AllUsers </dev/null >/dev/null 2>&1
check "for all users: the installer succeeded" test $? -eq 0
wine "$installer" /S /CurrentUser </dev/null >/dev/null 2>&1
check "just for me: the installer succeeded" test $? -eq 0
all="$WINEPREFIX/drive_c/Program Files/Ostrel USB Loader"
mine=$(echo "$WINEPREFIX"/drive_c/users/*/AppData/Local/Programs/"Ostrel USB Loader")
check "for all users: the 32-bit exe as built" cmp -s "$all/OstrelUSBLoader.exe" "$exe86"
check "just for me: the 32-bit exe as built" cmp -s "$mine/OstrelUSBLoader.exe" "$exe86"

# The uninstaller hands over to a copy of itself and returns at once: wait for the files.
for folder in "$all" "$mine"; do
  mode=/CurrentUser
  [ "$folder" = "$all" ] && mode=/AllUsers
  wine "$folder/Uninstall.exe" "$mode" /S </dev/null >/dev/null 2>&1
  for _ in $(seq 50); do
    [ -e "$folder" ] || break
    sleep 0.2
  done
  check "$mode: uninstalled" test ! -e "$folder"
done
checks_done
