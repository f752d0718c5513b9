#!/usr/bin/env bash
# Builds the Windows program and starts it under Wine in a fresh prefix: on the screen
# when there is one (DISPLAY set; close the window to end), otherwise on a virtual screen
# of its own. Either way it saves a picture of the window and says where.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

bash scripts/deps.sh
source scripts/wine-env.sh

echo "== Building the Windows program (build/windows)"
cmake -G Ninja -S . -B build/windows -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" >/dev/null
cmake --build build/windows -j "$(nproc)" --target OstrelUSBLoader e2e_show_window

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
  rm -rf "$run"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
cp -a "$template" "$run/prefix"
mkdir -p "$run/home" "$run/tmp"
export WINEPREFIX="$run/prefix" HOME="$run/home" TMPDIR="$run/tmp"

wait_flag=--wait
if [ -z "${DISPLAY:-}" ]; then
  ostrel_start_xvfb
  wait_flag=
  echo "== No screen: running on a virtual one ($DISPLAY)"
else
  echo "== Starting on $DISPLAY"
fi

shots="$root/build/windows/screenshots"
mkdir -p "$shots"
bmp="$shots/window.bmp"
rm -f "$bmp"
set +e
wine build/windows/e2e_show_window.exe --app "$root/build/windows/OstrelUSBLoader.exe" \
  --caption "Ostrel USB Loader v 0.9" --shot "$bmp" $wait_flag </dev/null
status=$?
set -e

if [ -f "$bmp" ]; then
  convert "$bmp" "$shots/window.png" && rm -f "$bmp"
  echo "Screenshot: $shots/window.png"
fi
echo "The program ended with exit code $status."
exit $status
