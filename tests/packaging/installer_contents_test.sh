#!/usr/bin/env bash
# The programs the installer carries, read back out of it with 7z: exactly the two exes
# as built, 64-bit and 32-bit, byte for byte (the installer picks one when it runs), and no
# other program of ours.
# Usage: installer_contents_test.sh INSTALLER EXE_X64 EXE_X86
set -uo pipefail
installer=$(realpath "${1:?usage: installer_contents_test.sh INSTALLER EXE_X64 EXE_X86}")
exe64=${2:?usage: installer_contents_test.sh INSTALLER EXE_X64 EXE_X86}
exe86=${3:?usage: installer_contents_test.sh INSTALLER EXE_X64 EXE_X86}
command -v 7z >/dev/null || { echo "7z is missing (scripts/deps.sh installs p7zip-full)"; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/installer-contents.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
# Both exes are OstrelUSBLoader.exe inside: -aou keeps the second under another name.
7z e -y -aou -o"$work" "$installer" 'OstrelUSBLoader*.exe' >/dev/null || { echo "cannot unpack $installer"; exit 1; }

source "$(dirname "${BASH_SOURCE[0]}")/../support/checks.sh"
carried=$(sha256sum "$work"/OstrelUSBLoader*.exe 2>/dev/null | cut -d' ' -f1 | sort)
built=$(sha256sum "$exe64" "$exe86" | cut -d' ' -f1 | sort)
check "two programs carried ($(wc -w <<<"$carried") found)" test "$(wc -w <<<"$carried")" -eq 2
check "the programs carried are the 64-bit and the 32-bit exe as built" test "$carried" = "$built"
checks_done
