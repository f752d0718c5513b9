#!/usr/bin/env bash
# Takes the README's picture of the window: builds the Windows program, starts it under
# Wine on a virtual screen in a fresh prefix, saves the screen once the window is up,
# trims the desktop around the window and writes docs/window.png.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

bash scripts/deps.sh
source scripts/wine-env.sh

cmake -G Ninja -S . -B build/windows -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" >/dev/null
cmake --build build/windows -j "$(nproc)" --target OstrelUSBLoader e2e_show_window

ostrel_run_in_fresh_prefix "$root/build/windows/wine-template" shot
run=$ostrel_run
unset DISPLAY
ostrel_start_xvfb

wine build/windows/e2e_show_window.exe --app "$root/build/windows/OstrelUSBLoader.exe" \
  --caption "Ostrel USB Loader v 0.9" --shot "$run/screen.bmp" </dev/null
# The virtual desktop is one flat colour around the window: trimming leaves the window.
convert "$run/screen.bmp" -trim +repage docs/window.png
echo "Wrote docs/window.png"
