#!/usr/bin/env bash
# Installs what building and testing need on Debian 12 and is missing; silent when
# everything is there already. Clang and clang-tidy are the second compiler and the
# static analysis of every test run (clang-tidy 22, from bookworm-security: scripts/tidy.sh
# says why); OSTREL_WITH_CLANG=1 adds libFuzzer (for fuzzing).
set -euo pipefail

packages=(cmake ninja-build g++ wine64 wine fonts-wine xvfb g++-mingw-w64-x86-64
  binutils-mingw-w64-x86-64 xdotool imagemagick socat x11-utils nsis clang clang-tidy-22)
# LLVM's linker links every Windows program (cmake/mingw-w64-lld.cmake says why).
packages+=(lld)
# The MSI package for managed machines: wixl builds it, msiinfo reads its tables back.
packages+=(wixl msitools)
# 7z reads the NSIS installer back, to check the exes it carries.
packages+=(p7zip-full)
# The 32-bit exe: MinGW-w64 for i686, and Debian's 32-bit Wine (from the i386 architecture)
# beside the 64-bit one to run its tests.
packages+=(g++-mingw-w64-i686 binutils-mingw-w64-i686 wine32:i386)
# libFuzzer and the sanitizer runtimes are only a recommendation of clang on Debian 12.
[ "${OSTREL_WITH_CLANG:-0}" = 1 ] && packages+=(libclang-rt-14-dev)
# The help page is laid out by a real browser: headless Chromium driven by a Node script,
# with Arial's metric twin so the headings measure as they would on Windows.
packages+=(chromium nodejs fonts-liberation)

# One Wine test runs in a Russian locale (ANSI code page 1251); Debian generates no
# locale by itself. Done on the way out, so that it also follows an install of the
# locales package below; without root the test reports itself skipped instead.
packages+=(locales)
ensure_russian_locale() {
  local status=$?
  if [ $status -eq 0 ] && ! locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$'; then
    if [ "$(id -u)" -eq 0 ]; then
      localedef -i ru_RU -f UTF-8 ru_RU.UTF-8 || echo "deps.sh: could not generate ru_RU.UTF-8" >&2
    else
      echo "deps.sh: the locale ru_RU.UTF-8 is missing; run this script as root to generate it." >&2
    fi
  fi
  exit $status
}
trap ensure_russian_locale EXIT

installed() {
  [ "$(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null)" = installed ]
}

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null; then
  as_root=(sudo)
else
  echo "deps.sh: missing packages (${missing[*]}); run this script as root to install them." >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if [[ " ${missing[*]} " == *":i386 "* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${as_root[@]}" dpkg --add-architecture i386
fi
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
