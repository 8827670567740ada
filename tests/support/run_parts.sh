#!/bin/sh
# Runs a test binary in parts at the same time: run_parts.sh BINARY FILTER... starts one process
# per GoogleTest filter, each running the tests its filter picks, and waits for all. Each line a
# part prints is shown as it comes, led by the part's number, so that a part that hangs until the
# test runner stops it has still shown how far it got; the run fails when any part failed.
binary=$1
shift
outputs=$(mktemp -d) || exit 1
pids=
trap '[ -z "$pids" ] || kill $pids 2>/dev/null; rm -rf "$outputs"' EXIT
trap 'exit 1' INT TERM
n=0
for filter in "$@"; do
  echo "[$n] --gtest_filter=$filter"
  { "$binary" --gtest_filter="$filter" 2>&1; echo $? >"$outputs/$n"; } | sed -u "s/^/[$n] /" &
  pids="$pids $!"
  n=$((n + 1))
done
for pid in $pids; do
  wait "$pid"
done
pids=
status=0
n=0
for filter in "$@"; do
  read -r rc <"$outputs/$n" 2>/dev/null || rc=1
  [ "$rc" = 0 ] || { echo "[$n] failed ($rc)"; status=1; }
  n=$((n + 1))
done
exit $status
