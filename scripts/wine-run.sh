#!/usr/bin/env bash
# Runs a Windows test program under Wine in the test run's prefix. Placeholder until
# the Wine harness lands: uses OSTREL_WINEPREFIX when set.
set -euo pipefail
export WINEDEBUG=-all WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
[ -n "${OSTREL_WINEPREFIX:-}" ] && export WINEPREFIX="$OSTREL_WINEPREFIX"
exec wine "$@"
