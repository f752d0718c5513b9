#!/usr/bin/env bash
# The oldest Windows the exe starts on: every function in its import table is held against
# the checked-in list of each function's oldest Windows (imports.txt beside this script).
# Fails, naming it, on an import the list lacks and on one newer than Windows 7 SP1:
# Windows' loader refuses an exe with such an import before any of its code runs. Prints
# the newest Windows that any import needs.
# Usage: imports_test.sh EXE OBJDUMP [LIST]
set -uo pipefail
exe=${1:?usage: imports_test.sh EXE OBJDUMP [LIST]}
objdump=${2:?usage: imports_test.sh EXE OBJDUMP [LIST]}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
list=${3:-$here/imports.txt}
source "$here/../support/checks.sh"

header=$("$objdump" -p "$exe") || { echo "cannot read $exe"; exit 1; }
# "DLL function" for each import by name; "DLL <none>" would be one by ordinal only.
imports=$(awk '/^\tDLL Name: /{ dll = tolower($3); next }
               dll && /^\t[0-9a-f]+\t +[0-9]+ +[^ ]+$/ { print dll, $3 }
               /^$/ { dll = "" }' <<<"$header" | sort -u)
check "imports found" test -n "$imports"

# Windows in order of release; 7 is the oldest the program promises.
rank() {
  case $1 in
    2000) echo 1 ;; XP) echo 2 ;; Vista) echo 3 ;; 7) echo 4 ;;
    8) echo 5 ;; 8.1) echo 6 ;; 10) echo 7 ;; 11) echo 8 ;; *) echo 0 ;;
  esac
}
oldest_promised=$(rank 7)

declare -A needs
while read -r dll function windows _; do
  case $dll in '' | '#'*) continue ;; esac
  check "$dll $function: a known Windows ('$windows')" test "$(rank "$windows")" -gt 0
  needs["$dll $function"]=$windows
done <"$list"

newest=0
newest_name=""
while read -r dll function; do
  windows=${needs["$dll $function"]:-}
  if [ -z "$windows" ]; then
    check "$dll $function is in $(basename "$list") (add it with the oldest Windows that has it)" false
    continue
  fi
  r=$(rank "$windows")
  check "$dll $function needs Windows $windows, newer than Windows 7: look it up at run time" \
    test "$r" -le "$oldest_promised"
  if [ "$r" -gt "$newest" ]; then
    newest=$r
    newest_name="Windows $windows ($dll $function)"
  fi
done <<<"$imports"

echo "$(wc -l <<<"$imports") imports; the newest Windows any of them needs: ${newest_name:-none}"
checks_done
