#!/bin/sh
# cardjob refuses, with the reason and without writing a result, the files that the card data
# cannot hold as they are; it writes the others.
#   cardjob_test.sh CARDJOB FIXTURES
set -u
job=$1
cards=$2/cards
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
status=0

refuses() {  # file, words the reason holds
    "$job" "$cards/$1" "$out/result.csv" 2>"$out/err"
    rc=$?
    if [ "$rc" -ne 1 ] || ! grep -q "$2" "$out/err" || [ -e "$out/result.csv" ]; then
        echo "FAIL $1: exit $rc, result $(ls "$out/result.csv" 2>/dev/null), said: $(cat "$out/err")"
        status=1
    fi
    rm -f "$out/result.csv"
}

refuses hostile_many_values.csv "line 2 holds a zero byte or more than 300 values"
refuses hostile_nul.csv "line 3 holds a zero byte"
refuses emoji_utf8.csv "characters that code page 932 cannot hold"

# A read-only input is no reason to refuse another file as the result.
cp "$cards/enc_sjis.csv" "$out/plain.csv"
chmod 0444 "$out/plain.csv"
if ! "$job" "$out/plain.csv" "$out/result.csv" || ! cmp -s "$cards/enc_sjis.csv" "$out/result.csv"; then
    echo "FAIL a plain file is not written as it was read"
    status=1
fi
exit $status
