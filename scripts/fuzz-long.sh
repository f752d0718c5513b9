#!/usr/bin/env bash
# A long fuzz run: every target for ten minutes (or the given number of seconds each),
# on the same corpus that the short run in scripts/test.sh keeps growing.
# Usage: fuzz-long.sh [SECONDS_PER_TARGET]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
exec bash "$here/fuzz.sh" --seconds "${1:-600}"
