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
#
# After each job the three tools' results are compared, read back through one CSV reader
# (Miller's): the input's records, in its order, after load and save; the same records in the
# same order after the sort; the same kept cards after the filter. Each run of a job starts
# without its result file, and a run that exits with an error fails its job. A job that failed
# or whose results differ is marked in the table, and the script then fails (exit status 1).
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

# The benchmarks are switched on in case the test command configured build/ without them.
if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUELT_BENCH=ON >/dev/null
elif ! grep -q '^QUELT_BENCH:BOOL=ON' build/CMakeCache.txt; then
  cmake -S . -B build -DQUELT_BENCH=ON >/dev/null
fi
cmake --build build --target cardjob cardfile_gen >/dev/null
job=build/bench/cardjob

data=build/bench-data
mkdir -p "$data"
in="$data/cards-$cards-utf8.csv"
[ -s "$in" ] || build/bench/cardfile_gen "$cards" utf8 "$in"
word="大阪"

# The median wall time in seconds of running the command $runs times (output discarded), the
# result file (when one is named) removed before each run; FAILED and status 1 when a run exits
# with an error.
median() {  # result file or "", command...
  local out=$1 times=() start end
  shift
  for ((i = 0; i < runs; i++)); do
    [ -z "$out" ] || rm -f "$out"
    start=$(date +%s%N)
    if ! "$@" >/dev/null; then
      echo FAILED
      return 1
    fi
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

# The jobs: load and save; sort by the postal code (text, ascending) and the quantity (number,
# descending) and save; keep the cards holding the word in any item and save. Each tool writes
# its own result file. Our save puts the file on the disk (fsync) before it replaces the old one;
# the other tools' output is put there with sync, so that every job ends with its file saved.
# The sort keys are ones whose order all three tools agree on: our text order is the folded
# Shift_JIS order of the card file, which differs from the byte order of UTF-8 the others use
# for Japanese names. Equal keys keep the file's order (sqlite3 is told so by rowid).
result() { echo "$data/$1-$2.csv"; }  # tool, job
ours_save() { "$job" "$in" "$(result ours save)"; }
mlr_save() { mlr --csv cat "$in" >"$(result mlr save)" && sync "$(result mlr save)"; }
sql_save() { sql 'SELECT * FROM t' "$(result sql save)" && sync "$(result sql save)"; }
ours_sort() { "$job" --sort 郵便番号:0 --sort 数量:3 "$in" "$(result ours sort)"; }
mlr_sort() {
  mlr --csv sort -f 郵便番号 -nr 数量 "$in" >"$(result mlr sort)" && sync "$(result mlr sort)"
}
sql_sort() {
  sql 'SELECT * FROM t ORDER BY "郵便番号", CAST("数量" AS REAL) DESC, rowid' \
    "$(result sql sort)" && sync "$(result sql sort)"
}
ours_keep() { "$job" --keep "$word" "$in" "$(result ours keep)"; }
mlr_keep() {
  mlr --csv filter "joinv(\$*, \"\\x1f\") =~ \"$word\"" "$in" >"$(result mlr keep)" &&
    sync "$(result mlr keep)"
}
sql_keep() {
  sql "SELECT * FROM t WHERE instr($all, '$word') > 0" "$(result sql keep)" &&
    sync "$(result sql keep)"
}
read_cat() { cat "$in" >/dev/null; }
read_wc() { wc -l "$in"; }

# The records of a CSV file as Miller reads them (one JSON object a line, every value a text),
# as one digest; a file that is missing or cannot be read is named instead, so that it equals
# no other.
records() {
  local digest
  if digest=$(mlr --icsv --ojsonl --infer-none cat "$1" 2>/dev/null | sha256sum); then
    echo "$digest"
  else
    echo "unreadable $1"
  fi
}

# Compares the tools' results of a job with a reference: "input" (every tool's records are the
# input's, in its order) or "ours" (Miller's and sqlite3's records are ours, in the same order).
# Prints "ok", or whose result differs.
check() {  # job, reference
  local tool tools reference differs=()
  declare -A name=([ours]=cardjob [mlr]=miller [sql]=sqlite3)
  if [ "$2" = input ]; then
    reference=$(records "$in")
    tools=(ours mlr sql)
  else
    reference=$(records "$(result ours "$1")")
    [[ $reference != *unreadable* ]] || differs+=(cardjob)
    tools=(mlr sql)
  fi
  for tool in "${tools[@]}"; do
    [ "$(records "$(result "$tool" "$1")")" = "$reference" ] || differs+=("${name[$tool]}")
  done
  if ((${#differs[@]})); then
    echo "DIFFERS: ${differs[*]}"
  else
    echo ok
  fi
}

failed=0
row() {  # job name, job, reference; the functions are <tool>_<job>
  local ours mlr sq verdict failing=()
  ours=$(median "$(result ours "$2")" "ours_$2") || failing+=(cardjob)
  mlr=$(median "$(result mlr "$2")" "mlr_$2") || failing+=(miller)
  sq=$(median "$(result sql "$2")" "sql_$2") || failing+=(sqlite3)
  if ((${#failing[@]})); then
    verdict="FAILED: ${failing[*]}"
  else
    verdict=$(check "$2" "$3")
  fi
  [ "$verdict" = ok ] || failed=1
  awk -v n="$1" -v o="$ours" -v m="$mlr" -v s="$sq" -v c="$verdict" '
    function ratio(a, b) { return a ~ /^[0-9.]+$/ && b ~ /^[0-9.]+$/ && b > 0 ? sprintf("%6.1f", a / b) : sprintf("%6s", "-") }
    BEGIN { printf "%-26s %8s %8s %s %8s %s   %s\n", n, o, m, ratio(m, o), s, ratio(s, o), c }'
}

size=$(stat -c %s "$in")
echo "cards: $cards   file: $in ($((size / 1000000)) MB)   runs: $runs   load: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-26s %8s %8s %6s %8s %6s   %s\n' "job (median seconds)" cardjob miller ratio sqlite3 ratio \
  results
row "load and save" save input
row "sort by two keys and save" sort ours
row "keep matching and save" keep ours
printf '%-26s %8s   (machine limit)\n' "cat > /dev/null" "$(median "" read_cat)"
printf '%-26s %8s   (machine limit)\n' "wc -l" "$(median "" read_wc)"
for tool in ours mlr sql; do
  for kind in save sort keep; do rm -f "$(result "$tool" "$kind")"; done
done
if ((failed)); then
  echo "compare.sh: a job failed or the tools' results differ (see above); the figures compare different work" >&2
  exit 1
fi
