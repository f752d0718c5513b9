#!/usr/bin/env bash
# Builds what we hand out: the installer (NSIS, made here on Linux, with the 64-bit and
# the 32-bit exe), a portable zip of each (the exe and a short readme) and an MSI of each
# for managed machines (wixl), all from Release builds of the Windows program, into
# build/dist/. Installs what is missing first (scripts/deps.sh).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

bash scripts/deps.sh
# Their own build folders: the packages must not depend on how a test build was
# configured. The 32-bit exe first: the 64-bit build packages it too.
build=build/package
build_x86=build/package-x86
cmake -G Ninja -S . -B "$build_x86" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-i686.cmake" >/dev/null
cmake --build "$build_x86" --target OstrelUSBLoader -j "$(nproc)"
cmake -G Ninja -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DOSTREL_EXE_X86="$root/$build_x86/OstrelUSBLoader.exe" >/dev/null
cmake --build "$build" --target packages msi_package -j "$(nproc)"

mkdir -p build/dist
cp "$build"/dist/OstrelUSBLoader-*-setup.exe "$build"/dist/OstrelUSBLoader-*-portable-x64.zip \
  "$build"/dist/OstrelUSBLoader-*-portable-x86.zip "$build"/dist/OstrelUSBLoader-*-x64.msi \
  "$build"/dist/OstrelUSBLoader-*-x86.msi build/dist/
echo "Packages:"
ls -l build/dist/OstrelUSBLoader-*-setup.exe build/dist/OstrelUSBLoader-*-portable-x64.zip \
  build/dist/OstrelUSBLoader-*-portable-x86.zip build/dist/OstrelUSBLoader-*-x64.msi \
  build/dist/OstrelUSBLoader-*-x86.msi
# The exes the packages carry, as the Release links wrote them (the sizes that ship).
echo "Shipped exes: $(stat -c %s "$build"/package-stage/x64/OstrelUSBLoader.exe) bytes (64-bit)," \
  "$(stat -c %s "$build"/package-stage/x86/OstrelUSBLoader.exe) bytes (32-bit)"
