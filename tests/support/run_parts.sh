#!/bin/sh
# Runs a test binary in parts at the same time: run_parts.sh BINARY FILTER... starts one process
# per GoogleTest filter, each running the tests its filter picks, and waits for all. Each part's
# output is shown whole once all have ended, one part after the other; the run fails when any
# part failed.
binary=$1
shift
outputs=$(mktemp -d) || exit 1
pids=
trap '[ -z "$pids" ] || kill $pids 2>/dev/null; rm -rf "$outputs"' EXIT
trap 'exit 1' INT TERM
n=0
for filter in "$@"; do
  "$binary" --gtest_filter="$filter" >"$outputs/$n" 2>&1 &
  pids="$pids $!"
  n=$((n + 1))
done
status=0
for pid in $pids; do
  wait "$pid" || status=1
done
pids=
n=0
for filter in "$@"; do
  echo "==== part $n: --gtest_filter=$filter"
  cat "$outputs/$n"
  n=$((n + 1))
done
exit $status
