#!/usr/bin/env bash
# Compares whole-process jobs on one generated card file (UTF-8, 12 items, line breaks inside
# quoted values) between our command-line job (cardjob), Miller and the sqlite3 shell, with the
# time of reading the file (cat, wc -l) as the machine's limit. Prints one table of medians.
#
#   bench/compare.sh [CARDS] [RUNS]      (defaults: 1000000 cards, 5 runs of each command)
#
# Installs Miller and sqlite3 when missing (Debian packages), builds the release configuration's
# two bench programs, and writes the data to build/bench-data/ once. A ratio is the other tool's
# median time over ours: above 1 means our job is faster.
set -euo pipefail
cd "$(dirname "$0")/.."
cards="${1:-1000000}"
runs="${2:-5}"

need=()
command -v mlr >/dev/null || need+=(miller)
command -v sqlite3 >/dev/null || need+=(sqlite3)
if ((${#need[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get install -y "${need[@]}" >/dev/null
fi

if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build --target cardjob cardfile_gen >/dev/null
job=build/bench/cardjob

data=build/bench-data
mkdir -p "$data"
in="$data/cards-$cards-utf8.csv"
[ -s "$in" ] || build/bench/cardfile_gen "$cards" utf8 "$in"
out="$data/out.csv"
sorted="$data/sorted.csv"
kept="$data/kept.csv"
word="大阪"

# The median wall time in seconds of running the command $runs times (output discarded).
median() {
  local times=() start end
  for ((i = 0; i < runs; i++)); do
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    times+=("$(((end - start) / 1000))")
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR] = $1} END {
    m = NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2; printf "%.3f", m / 1e6 }'
}

# sqlite3 importing the file into a table t, running a query and exporting its result as CSV.
sql() {
  sqlite3 :memory: -cmd '.mode csv' -cmd ".import $in t" -cmd '.headers on' -cmd ".once $2" "$1"
}
# Every value of a row in one text, for the search over all items.
all="\"氏名\"||char(31)||\"ふりがな\"||char(31)||\"生年月日\"||char(31)||\"金額\"||char(31)||"
all+="\"郵便番号\"||char(31)||\"住所\"||char(31)||\"電話\"||char(31)||\"メール\"||char(31)||"
all+="\"区分\"||char(31)||\"備考\"||char(31)||\"数量\"||char(31)||\"更新日\""

# The jobs: load and save; sort by the name (text, ascending) and the quantity (number,
# descending) and save; keep the cards holding the word in any item and save. Our save puts the
# file on the disk (fsync) before it replaces the old one; the other tools' output is put there
# with sync, so that every job ends with its file saved.
ours_save() { "$job" "$in" "$out"; }
mlr_save() { mlr --csv cat "$in" >"$out" && sync "$out"; }
sql_save() { sql 'SELECT * FROM t' "$out" && sync "$out"; }
ours_sort() { "$job" --sort 氏名:0 --sort 数量:3 "$in" "$sorted"; }
mlr_sort() { mlr --csv sort -f 氏名 -nr 数量 "$in" >"$sorted" && sync "$sorted"; }
sql_sort() {
  sql 'SELECT * FROM t ORDER BY "氏名", CAST("数量" AS REAL) DESC' "$sorted" && sync "$sorted"
}
ours_keep() { "$job" --keep "$word" "$in" "$kept"; }
mlr_keep() {
  mlr --csv filter "joinv(\$*, \"\\x1f\") =~ \"$word\"" "$in" >"$kept" && sync "$kept"
}
sql_keep() { sql "SELECT * FROM t WHERE instr($all, '$word') > 0" "$kept" && sync "$kept"; }
read_cat() { cat "$in" >/dev/null; }
read_wc() { wc -l "$in"; }

row() {  # job name, then the functions of our job, Miller's and sqlite3's
  local ours mlr sq
  ours=$(median "$2")
  mlr=$(median "$3")
  sq=$(median "$4")
  awk -v n="$1" -v o="$ours" -v m="$mlr" -v s="$sq" \
    'BEGIN { printf "%-26s %8s %8s %6.1f %8s %6.1f\n", n, o, m, m / o, s, s / o }'
}

size=$(stat -c %s "$in")
echo "cards: $cards   file: $in ($((size / 1000000)) MB)   runs: $runs   load: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-26s %8s %8s %6s %8s %6s\n' "job (median seconds)" cardjob miller ratio sqlite3 ratio
row "load and save" ours_save mlr_save sql_save
row "sort by two keys and save" ours_sort mlr_sort sql_sort
row "keep matching and save" ours_keep mlr_keep sql_keep
printf '%-26s %8s   (machine limit)\n' "cat > /dev/null" "$(median read_cat)"
printf '%-26s %8s   (machine limit)\n' "wc -l" "$(median read_wc)"
rm -f "$out" "$sorted" "$kept"
