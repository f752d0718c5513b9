#!/usr/bin/env bash
# Prepares the template Wine prefix that every Windows test copies: booted once, with
# Wine's own fonts installed, a virtual desktop, and no crash dialog to wait on.
# Usage: wine-prefix.sh DIR
#        wine-prefix.sh --template DIR   (OSTREL_WINE_TEMPLATE, when set, wins over DIR,
#                                         as it does for scripts/wine-run.sh)
# Does nothing when the folder already holds a template made by this script and Wine.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/wine-env.sh"

if [ "${1:-}" = "--template" ]; then
  # A developer's own prefix (OSTREL_WINEPREFIX) is used as it is: nothing to prepare.
  [ -z "${OSTREL_WINEPREFIX:-}" ] || exit 0
  template=${OSTREL_WINE_TEMPLATE:-${2:?usage: wine-prefix.sh --template DIR}}
else
  template=${1:?usage: wine-prefix.sh DIR}
fi
template=$(realpath -m "$template")
marker="$template/.ostrel-template"
# A prefix booted without 32-bit Wine has no 32-bit system folder: when Debian's wine32
# (its loader, /usr/lib/wine/wine) comes or goes, the template is made anew.
wine32=none
[ -x /usr/lib/wine/wine ] && wine32=wine32
stamp="$(wine --version 2>/dev/null) $wine32 $(sha1sum "$0" | cut -c1-12)"

current() { [ -f "$marker" ] && [ "$(cat "$marker")" = "$stamp" ]; }
current && exit 0

mkdir -p "$(dirname "$template")"
# Two ctest runs sharing a build folder may both get here; one builds, the other waits.
exec 9>"$template.lock"
flock 9
current && exit 0

work=$(mktemp -d "$template.new.XXXXXX")
prefix="$work/prefix"
cleanup() {
  ostrel_end_wineserver "$prefix"
  rm -rf "$work"
}
trap cleanup EXIT

# HOME and TMPDIR inside the work folder: the prefix links its user folders to HOME, and
# the server's socket goes under TMPDIR, so nothing of the caller's is touched.
export HOME="$work/home" TMPDIR="$work/tmp" WINEPREFIX="$prefix"
mkdir -p "$HOME" "$TMPDIR"
unset DISPLAY

wineboot -i >/dev/null 2>&1
wineserver -w

# Debian's Wine does not look in its own font folder; without these, captions fall back
# to whatever fontconfig offers and "MS Sans Serif" is missing.
cp /usr/share/wine/fonts/* "$prefix/drive_c/windows/Fonts/"

# The user folders are links to HOME; make them real folders so that each copy of the
# template has its own and no test writes outside its prefix.
for link in "$prefix"/drive_c/users/*/*; do
  if [ -L "$link" ]; then
    rm "$link"
    mkdir "$link"
  fi
done

# A virtual desktop: without a window manager every hide or close stalls for seconds and
# keyboard input reaches nothing. Set in the registry (not "explorer /desktop") so that
# "wine prog.exe" still returns the program's exit code. A crash prints its backtrace
# instead of opening a dialog that would keep the test waiting until its timeout.
cat >"$work/settings.reg" <<'REG'
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\Software\Wine\Explorer]
"Desktop"="Default"

[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]
"Default"="1024x768"

[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000
REG
reg_file="Z:${work//\//\\}\\settings.reg"
wine regedit /S "$reg_file" >/dev/null 2>&1
wineserver -w

check() {
  grep -q "$1" "$prefix/user.reg" || {
    echo "wine-prefix.sh: the template lacks $1" >&2
    exit 1
  }
}
check '"Desktop"="Default"'
check '"Default"="1024x768"'
check '"ShowCrashDialog"=dword:00000000'
[ -f "$prefix/drive_c/windows/Fonts/sserife.fon" ] || { echo "wine-prefix.sh: fonts missing" >&2; exit 1; }

rm -rf "$template"
mv "$prefix" "$template"
echo "$stamp" >"$marker"
