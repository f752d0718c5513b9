#!/usr/bin/env bash
# The exe that users receive, taken out of a portable zip: the very bytes the build
# wrote (so the size the benchmark reports is the size that ships), at most LIMIT_KB
# kilobytes, no symbol table, no debugging sections. Prints its size and sections, so
# that a change that makes it grow shows which section grew.
# Usage: shipped_exe_test.sh ZIP BUILT_EXE OBJDUMP LIMIT_KB
set -uo pipefail
usage="usage: shipped_exe_test.sh ZIP BUILT_EXE OBJDUMP LIMIT_KB"
zip=$(realpath "${1:?$usage}")
built=${2:?$usage}
objdump=${3:?$usage}
limit_kb=${4:?$usage}

work=$(mktemp -d "${TMPDIR:-/tmp}/shipped-exe.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
(cd "$work" && cmake -E tar xf "$zip") || { echo "cannot unpack $zip"; exit 1; }
exe="$work/OstrelUSBLoader.exe"
[ -f "$exe" ] || { echo "FAILED: the zip holds no OstrelUSBLoader.exe"; exit 1; }

size=$(stat -c %s "$exe")
sections=$("$objdump" -h "$exe") || { echo "cannot read the shipped exe"; exit 1; }
symbols=$("$objdump" -t "$exe") || exit 1
echo "shipped exe: $size bytes ($(awk -v b="$size" 'BEGIN { printf "%.1f", b / 1024 }') KB)"
grep -E '^ *[0-9]+ ' <<<"$sections" | while read -r _ name hex _; do
  printf '  %-8s %d bytes\n' "$name" "$((16#$hex))"
done

source "$(dirname "${BASH_SOURCE[0]}")/../support/checks.sh"
check "the zip's exe is the exe as built" cmp -s "$exe" "$built"
contents=$(cd "$work" && find . -type f | sort | tr '\n' ' ')
check "the zip holds the exe and its readme only ($contents)" test "$contents" = "./OstrelUSBLoader.exe ./README.txt "
# With the static C and C++ runtimes inside: a small program stays small.
limit=$((limit_kb * 1024))
check "at most $limit bytes ($limit_kb KB)" test "$size" -le "$limit"
check "no symbol table" grep -q 'no symbols' <<<"$symbols"
debug=$(awk '/^ *[0-9]+ /{ print $2 }' <<<"$sections" | grep -E '^(\.debug|\.zdebug|/[0-9])' | tr '\n' ' ')
check "no debugging sections (${debug:-none})" test -z "$debug"
check "code, data and resources present" grep -Eq ' \.text .* \.rsrc ' <<<"$(tr '\n' ' ' <<<"$sections")"

checks_done
