#!/bin/sh
# The compiler launcher of every build (CMakeLists.txt): runs one compile as given, shows what the
# compiler said, and keeps its warnings beside the compile's output (<output>.warnings) for as long
# as that output stands, so that build.sh can fail on them later without compiling with -Werror
# (which would make every compile command differ between a strict and a lenient build).
out=
prev=
for arg in "$@"; do
  [ "$prev" = -o ] && out=$arg
  prev=$arg
done
[ -n "$out" ] || exec "$@"
said="$out.said.$$"
trap 'rm -f "$said"' EXIT
"$@" 2>"$said"
status=$?
cat "$said" >&2
if [ "$status" -eq 0 ] && grep -q 'warning:' "$said"; then
  mv -f "$said" "$out.warnings"
else
  rm -f "$said" "$out.warnings"
fi
exit "$status"
