#!/usr/bin/env bash
# The exe's PE header, as Windows' loader reads it: address-space randomisation with
# high-entropy addresses and the relocations it needs, DEP, no writable code, the GUI
# subsystem (no console window) in a version Windows 7 loads, aware of Remote Desktop's
# terminal server, and imports from Windows' own DLLs only, so nothing
# has to be shipped beside the exe and nothing planted beside it is asked for by name.
# Usage: pe_header_test.sh EXE OBJDUMP
set -uo pipefail
exe=${1:?usage: pe_header_test.sh EXE OBJDUMP}
objdump=${2:?usage: pe_header_test.sh EXE OBJDUMP}

header=$("$objdump" -p "$exe") || { echo "cannot read $exe"; exit 1; }
sections=$("$objdump" -h "$exe") || exit 1
source "$(dirname "${BASH_SOURCE[0]}")/../support/checks.sh"
has() { grep -Eq "$1" <<<"$header"; }

check "DllCharacteristics has DYNAMIC_BASE" has '^[[:space:]]+DYNAMIC_BASE$'
# High-entropy addresses are a 64-bit program's (PE32+); a 32-bit one has 4 GB to place in.
if has '^Magic[[:space:]]+020b'; then
  check "DllCharacteristics has HIGH_ENTROPY_VA" has '^[[:space:]]+HIGH_ENTROPY_VA$'
else
  check "a 32-bit exe (PE32)" has '^Magic[[:space:]]+010b'
fi
check "DllCharacteristics has NX_COMPAT" has '^[[:space:]]+NX_COMPAT$'
check "GUI subsystem (Subsystem 00000002)" has '^Subsystem[[:space:]]+00000002'
# Windows refuses an exe whose subsystem version is newer than itself: Windows 7 is 6.1.
major=$(awk '/^MajorSubsystemVersion/ { print $2 }' <<<"$header")
minor=$(awk '/^MinorSubsystemVersion/ { print $2 }' <<<"$header")
check "subsystem version $major.$minor loads on Windows 7 (6.1)" \
  test "$((10#${major:-99} * 100 + 10#${minor:-0}))" -le 601
# lld marks every exe so, as Microsoft's linker does (GNU ld did not): on a Remote
# Desktop server Windows then applies none of its per-user redirections of the Windows
# folder's INI files and registry keys, which only programs older than the server need:
# this one keeps its files in the user's profile and the folders it is told of.
check "DllCharacteristics has TERMINAL_SERVICE_AWARE" has '^[[:space:]]+TERMINAL_SERVICE_AWARE$'
# Without relocations DYNAMIC_BASE is a promise the loader cannot keep.
check "a .reloc section" grep -Eq '^[[:space:]]*[0-9]+ \.reloc ' <<<"$sections"
# A section that holds code and can be written would undo DEP.
writable_code=$(awk '/^ *[0-9]+ /{name=$2; next} /CODE/ && !/READONLY/{print name}' <<<"$sections")
check "no writable code section (${writable_code:-none})" test -z "$writable_code"

# Windows' own DLLs, which the loader takes from the system folder.
system_dlls='^(advapi32|comctl32|comdlg32|gdi32|kernel32|msvcrt|ole32|oleaut32|setupapi|shell32|shlwapi|user32|uxtheme|version)\.dll$'
imports=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$header" | tr 'A-Z' 'a-z')
check "imports found" test -n "$imports"
for dll in $imports; do
  check "import $dll is a Windows system DLL" grep -Eq "$system_dlls" <<<"$dll"
done

checks_done
