#!/usr/bin/env bash
# The end-to-end checks can fail: each one is run with /bin/true in place of TAVO (a program
# that shows nothing and ends at once) and must fail. A check that skips itself (exit code 77,
# a tool missing) is reported so; when all of them do, this test is skipped too.
#   fail_without_tavo.sh -- COMMAND... [-- COMMAND...]...
set -u

commands=()
current=""
for argument in "$@"; do
  if [[ $argument == -- ]]; then
    [[ -n $current ]] && commands+=("$current")
    current=""
  else
    current+="$(printf '%q ' "$argument")"
  fi
done
[[ -n $current ]] && commands+=("$current")

failures=0
skipped=0
for command in "${commands[@]}"; do
  start=$EPOCHREALTIME
  eval "$command" > /dev/null 2>&1
  code=$?
  seconds=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }')
  name=$(basename "$(eval "set -- $command"; for word in "$@"; do [[ $word == */* ]] && { echo "$word"; break; }; done)")
  case $code in
    0)
      echo "FAIL: $name passes with /bin/true as TAVO ($seconds s)"
      failures=$((failures + 1))
      ;;
    77)
      echo "skipped: $name (a tool it needs is missing)"
      skipped=$((skipped + 1))
      ;;
    *) echo "ok: $name fails with /bin/true as TAVO (exit code $code, $seconds s)" ;;
  esac
done
((failures == 0)) || exit 1
((skipped < ${#commands[@]})) || exit 77
