# Checks for the shell tests; sourced, never run. `check WHAT COMMAND...` counts the
# command's success or prints WHAT as failed; `checks_done` prints the counts and
# returns non-zero when any check failed.
# shellcheck shell=bash
passed=0
failed=0
check() {
  local what=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: $what"
  fi
}
checks_done() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}
