#!/usr/bin/env bash
# Builds what we hand out: the installer (NSIS, made here on Linux), the portable zip
# (the exe and a short readme) and the MSI for managed machines (wixl), all from a Release
# build of the Windows program, into build/dist/. Installs what is missing first (scripts/deps.sh).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

bash scripts/deps.sh
# Its own build folder: the packages must not depend on how a test build was configured.
build=build/package
cmake -G Ninja -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" >/dev/null
cmake --build "$build" --target packages msi_package -j "$(nproc)"

mkdir -p build/dist
cp "$build"/dist/OstrelUSBLoader-*-setup.exe "$build"/dist/OstrelUSBLoader-*-portable.zip \
  "$build"/dist/OstrelUSBLoader-*-x64.msi build/dist/
echo "Packages:"
ls -l build/dist/OstrelUSBLoader-*-setup.exe build/dist/OstrelUSBLoader-*-portable.zip build/dist/OstrelUSBLoader-*-x64.msi
# The exe both packages carry, as the Release link wrote it (the size that ships).
echo "Shipped exe: $(stat -c %s "$build"/package-stage/OstrelUSBLoader.exe) bytes"
