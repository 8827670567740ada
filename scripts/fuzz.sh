#!/usr/bin/env bash
# Fuzzes the readers of outside input with libFuzzer (see tests/fuzz/).
#
#   scripts/fuzz.sh TARGET|all [SECONDS]     fuzz each target for SECONDS (default 60)
#   scripts/fuzz.sh all --budget SECONDS     fuzz every target within SECONDS of wall time, one
#                                            target per core at a time, each pinned to its core
#   scripts/fuzz.sh all --replay             run every seed and kept finding once, no fuzzing
#                                            (the test command's step: the same at any path)
#   scripts/fuzz.sh all --runs               a repeatable run: every seed and kept finding, then
#                                            a fixed number of inputs per target
#                                            (tests/fuzz/runs.txt) from a fixed random seed, in a
#                                            fresh corpus; the same coverage, features and
#                                            corpus every time and in every checkout (needs
#                                            root for the namespaces it runs the targets in)
#   scripts/fuzz.sh all --runs PERCENT%      the same with that share of each target's inputs
#   scripts/fuzz.sh TARGET SECONDS --afl     fuzz with afl-fuzz instead (installs afl++ if missing)
#   QUELT_FUZZ_TIMEOUT=120 scripts/fuzz.sh …  a timed run's limit for one input, in seconds of
#                                            wall time (default 10; more under nice on a busy machine)
#
# The fuzz configuration lives in build-fuzz (clang, QUELT_FUZZ); corpora grow in
# build-fuzz/corpus/TARGET, crashes land in build-fuzz/findings/TARGET. A finding fails the run
# and is printed with its target and its bytes in hex; minimise it (fuzz_TARGET -minimize_crash=1
# -runs=10000 FILE) and keep it under tests/fixtures/fuzz/TARGET/ with the fix.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
target="${1:-}"
[ -n "$target" ] || { sed -n '2,20p' "$0" >&2; exit 2; }
shift
seconds=60 budget="" replay=0 afl=0 fixed=0 share=100
while [ $# -gt 0 ]; do
  case "$1" in
    --budget) budget="$2"; shift 2 ;;
    --replay) replay=1; shift ;;
    --runs)
      fixed=1; shift
      if [[ "${1:-}" =~ ^[0-9]+%$ ]]; then share=${1%\%}; shift; fi ;;
    --afl) afl=1; shift ;;
    *) seconds="$1"; shift ;;
  esac
done
jobs="${QUELT_FUZZ_JOBS:-$(nproc)}"
[ "$jobs" -ge 1 ] || jobs=1

# The fuzz build sees the checkout at one fixed path (a bind mount in a mount namespace of its
# own, where namespaces can be made): the binaries hold the source files' paths, and their
# layout, and so the course of a fixed-seed run, would otherwise follow the checkout's path.
src=$root
if unshare -m true 2>/dev/null; then
  src=/tmp/quelt-fuzz-src
  mkdir -p "$src"
fi
in_src() {
  if [ "$src" = "$root" ]; then
    "$@"
  else
    unshare -m sh -c 'mount --bind "$0" "$1" && cd "$1" && shift && exec "$@"' "$root" "$src" "$@"
  fi
}

dir=build-fuzz cc=clang cxx=clang++ options=()
if [ "$afl" = 1 ]; then
  if ! command -v afl-fuzz >/dev/null || ! command -v afl-clang-fast++ >/dev/null; then
    SUDO=(); [ "$(id -u)" -eq 0 ] || SUDO=(sudo)
    "${SUDO[@]}" apt-get install -y -qq --no-install-recommends afl++ >/dev/null
  fi
  dir=build-afl cc=afl-clang-fast cxx=afl-clang-fast++ options=(-DQUELT_FUZZ_AFL=ON)
fi
# A build configured at another path is configured afresh (its corpora stay).
if [ -f $dir/CMakeCache.txt ] && ! grep -qx "CMAKE_HOME_DIRECTORY:INTERNAL=$src" $dir/CMakeCache.txt; then
  rm -rf $dir/CMakeCache.txt $dir/CMakeFiles $dir/build.ninja
fi
[ -f $dir/build.ninja ] || in_src env CC=$cc CXX=$cxx cmake -S . -B $dir -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUELT_FUZZ=ON "${options[@]}" >/dev/null
# The build's output is kept out of the way, and shown when the build fails.
if ! in_src cmake --build $dir -j "$jobs" >$dir/build.log 2>&1; then
  tail -n 40 $dir/build.log >&2
  echo "fuzz.sh: the fuzz configuration did not build (whole log: $dir/build.log)" >&2
  exit 1
fi

if [ "$target" = all ]; then
  mapfile -t targets < <(in_src $dir/tests/fuzz/fuzz_seeds --list)
else
  targets=("$target")
fi
if [ -n "$budget" ]; then
  # Every target gets an equal share of the cores' time; the start-up of each takes a little.
  rounds=$(( (${#targets[@]} + jobs - 1) / jobs ))
  seconds=$(( budget / rounds - 3 ))
  [ "$seconds" -ge 5 ] || seconds=5
fi

# One target: seeds written fresh, the corpus kept between runs.
run_one() {
  local t=$1 core=$2
  if [ "$fixed" = 1 ] && awk -v t="$t" '$1 == t && $3 == "varies" { found = 1 } END { exit !found }' tests/fuzz/runs.txt; then
    echo "$t: left out of the repeatable run (its course varies: see tests/fuzz/runs.txt)"
    return 0
  fi
  local seeds=$dir/seeds/$t corpus=$dir/corpus/$t findings=$dir/findings/$t
  # A repeatable run starts from nothing but the seeds; a replay runs the seeds and kept findings
  # only, never a corpus left by earlier runs. Neither touches a long run's corpus or findings.
  [ "$fixed" = 0 ] || { corpus=$dir/fixed-corpus/$t findings=$dir/fixed-findings/$t; rm -rf "$corpus" "$findings"; }
  [ "$replay" = 0 ] || { corpus=$dir/replay-corpus/$t findings=$dir/replay-findings/$t; rm -rf "$corpus" "$findings"; }
  rm -rf "$seeds"; mkdir -p "$seeds" "$corpus" "$findings"
  in_src $dir/tests/fuzz/fuzz_seeds "$t" "$seeds" >/dev/null
  local dict=()
  [ -f tests/fuzz/dict/$t.dict ] && dict=(-dict="$root/tests/fuzz/dict/$t.dict")
  local log=$findings/last.log
  local pin=()
  # One core each: the readers then start no worker threads, which keeps a run repeatable.
  [ -n "$core" ] && pin=(taskset -c "$core")
  if [ "$afl" = 1 ]; then
    # afl-fuzz binds itself to a free core of the whole machine unless told which: the core this
    # target was given, or none when the cores are unknown. A second run resumes the first's queue.
    local bind=()
    [ -n "$core" ] && bind=(-b "$core")
    [ -n "$core" ] || export AFL_NO_AFFINITY=1
    mkdir -p $dir/afl-out  # afl-fuzz makes its output folder, not the folders above it
    AFL_SKIP_CPUFREQ=1 AFL_NO_UI=1 AFL_I_DONT_CARE_ABOUT_MISSING_CRASHES=1 AFL_AUTORESUME=1 \
      timeout $((seconds + 60)) afl-fuzz "${bind[@]}" -V "$seconds" -t 10000+ -i "$seeds" \
      -o $dir/afl-out/$t ${dict:+-x tests/fuzz/dict/$t.dict} -- $dir/tests/fuzz/fuzz_$t \
      >"$log" 2>&1 || true
    local stats=$dir/afl-out/$t/default/fuzzer_stats
    if [ ! -f "$stats" ]; then
      echo "FINDING $t: afl-fuzz did not start (log: $root/$log)"; tail -n 15 "$log"
      return 1
    fi
    if compgen -G "$dir/afl-out/$t/default/crashes/id*" >/dev/null; then
      for f in $dir/afl-out/$t/default/crashes/id*; do
        echo "FINDING $t: $f"; xxd -p "$f" | head -c 2000; echo
      done
      return 1
    fi
    local execs rate edges
    execs=$(awk '$1 == "execs_done" { print $3 }' "$stats")
    rate=$(awk '$1 == "execs_per_sec" { print $3 }' "$stats")
    edges=$(awk '$1 == "edges_found" { print $3 }' "$stats")
    echo "$t: clean ($execs inputs, $rate a second, $edges edges, afl-fuzz)"
    return 0
  fi
  # An input may take ten seconds of wall time; QUELT_FUZZ_TIMEOUT gives more to a run that
  # shares a busy machine at a low priority, where an input can wait that long for a core.
  local mode=(-max_total_time="$seconds" -timeout="${QUELT_FUZZ_TIMEOUT:-10}") work=() dirs=("$root/$corpus" "$root/$seeds") at=$root
  # A replay allows more per input: every seed and finding must pass, and a busy machine can
  # slow one many times over.
  [ "$replay" = 1 ] && mode=(-runs=0 -timeout=60)
  if [ "$fixed" = 1 ]; then
    # Nothing but the seed decides: no corpus reloads; no alarm, whose signal would cut system
    # calls short at random (a hang is caught by the time limit of the whole run instead); no
    # mutations from the values the program compared, which hold addresses and file times.
    mode=(-runs="$(awk -v t="$t" -v share="$share" '$1 == t { n = int($2 * share / 100); print (n > 0 ? n : 1) }' tests/fuzz/runs.txt)" -seed=1 -reload=0
          -timeout=0 -use_cmp=0 -use_memmem=0)
    [ "${mode[0]}" != -runs= ] || { echo "$t: no run count in tests/fuzz/runs.txt"; return 1; }
    # The same folders, process numbers, host name and addresses in every run, checkout and
    # machine: the target runs in namespaces of its own (a process namespace, where it always
    # gets the same number; a host name namespace; a mount namespace with a private tmpfs over
    # one fixed empty folder, so that runs side by side never share it), without address
    # randomisation, with a clean environment, its seeds and corpus written in the same order into
    # that tmpfs, and nothing of the checkout's path in what it reads. Where namespaces cannot be
    # made (not root), the run is not repeatable.
    if ! unshare -p -f -m -u --mount-proc --kill-child true 2>/dev/null; then
      echo "$t: no private namespaces here: the fixed run of this machine is not repeatable"
      dirs=("$root/$corpus" "$root/$seeds")
    else
      local fixed_root=/tmp/quelt-fuzz-fixed
      mkdir -p "$fixed_root"
      local inner='hostname quelt-fuzz && { [ "$FUZZ_SRC" = "$FUZZ_ROOT" ] || mount --bind "$FUZZ_ROOT" "$FUZZ_SRC"; } &&
        mount -t tmpfs -o size=2g,mode=700 quelt-fuzz "$0" && cd "$0" &&
        mkdir corpus seeds home &&
        QUELT_FUZZ_WORK="$0/seeding" "$FUZZ_SEEDS" "$FUZZ_TARGET" seeds >/dev/null || exit 98
        "$@" || exit $?
        echo "== leak replay =="; exec "$@" -runs=0 -detect_leaks=1'
      work=(timeout 900 env FUZZ_SEEDS="$root/$dir/tests/fuzz/fuzz_seeds" FUZZ_TARGET="$t"
            FUZZ_ROOT="$root" FUZZ_SRC="$src"
            unshare -p -f -m -u --mount-proc --kill-child sh -c "$inner" "$fixed_root"
            env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$fixed_root/home"
            QUELT_FUZZ_WORK="$fixed_root/work")
      setarch "$(uname -m)" -R true 2>/dev/null && work+=(setarch "$(uname -m)" -R)
      dirs=(corpus seeds)
      # libFuzzer's leak check after an input that kept more than it freed (a second run of it and
      # a stop of every thread for the heap scan) changed what later inputs reached in a few runs
      # of seven (settings_file): the fixed run looks for no leaks, and the corpus it leaves is run
      # once more, in the same namespaces, with the leak check after every input.
      mode+=(-detect_leaks=0)
      # The checkout's path stays off the command line too: it lies on the stack, whose layout
      # moves with it.
      at=$src
    fi
  fi
  [ ${#dict[@]} -eq 0 ] || dict=(-dict="$at/tests/fuzz/dict/$t.dict")
  if "${work[@]}" "${pin[@]}" "$at/$dir/tests/fuzz/fuzz_$t" "${mode[@]}" \
      -rss_limit_mb=2048 -malloc_limit_mb=1024 -print_final_stats=1 \
      -artifact_prefix="$at/$findings/" "${dict[@]}" "${dirs[@]}" >"$log" 2>&1; then
    local execs cov stats
    # The figures are the fuzzing's, not those of the leak replay after it.
    stats=$(sed '/^== leak replay ==$/,$d' "$log")
    execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' <<<"$stats" | grep -o '[0-9]*$' || echo 0)
    cov=$(grep -o 'cov: [0-9]*' <<<"$stats" | tail -1 | grep -o '[0-9]*$' || echo ?)
    if [ "$fixed" = 1 ]; then
      # A repeatable run reports its last coverage, features and corpus, the same every time.
      local done
      done=$(grep -o 'DONE *cov: [0-9]* ft: [0-9]* corp: [0-9]*' <<<"$stats" | tail -1 | sed 's/DONE *//')
      echo "$t: clean ($execs inputs, ${done:-no final line})"
    else
      echo "$t: clean ($execs inputs, coverage $cov edges)"
    fi
    return 0
  fi
  echo "FINDING $t (log: $root/$log)"
  grep -q 'run interrupted' "$log" && echo "$t ran past its time limit: an input hangs"
  grep -E 'quelt-fuzz|ERROR|SUMMARY|==[0-9]+==' "$log" | head -20
  for f in "$findings"/crash-* "$findings"/timeout-* "$findings"/oom-* "$findings"/leak-*; do
    [ -f "$f" ] || continue
    echo "input $root/$f:"; xxd -p "$f" | head -c 2000; echo
  done
  return 1
}

# The cores this process may use (its affinity list expanded), the targets spread over the first
# few of them.
cores=()
if command -v taskset >/dev/null; then
  for range in $(taskset -cp $$ | sed 's/.*: //' | tr ',' ' '); do
    first=${range%-*} last=${range#*-}
    for ((c = first; c <= last; c++)); do cores+=("$c"); done
  done
fi

# Each target's outcome goes to a file of its own, counted at the end, in a folder of this run's
# own (two runs of single targets may go side by side).
results=$(mktemp -d "$root/$dir/results.XXXXXX")
trap 'rm -rf "$results"' EXIT
# Up to $jobs targets at a time, the next starting as soon as one ends, on the core it freed.
declare -A core_of=()
i=0
for t in "${targets[@]}"; do
  core=""
  [ ${#cores[@]} -eq 0 ] || core=${cores[$((i % jobs % ${#cores[@]}))]}
  if [ ${#core_of[@]} -ge "$jobs" ]; then
    ended=""
    wait -n -p ended "${!core_of[@]}" || true
    if [ -n "$ended" ]; then
      core=${core_of[$ended]}
      unset "core_of[$ended]"
    fi
  fi
  ( if run_one "$t" "$core" >"$results/$t.out" 2>&1; then touch "$results/$t.passed"; else touch "$results/$t.failed"; fi ) &
  core_of[$!]=$core
  i=$((i + 1))
done
wait
for t in "${targets[@]}"; do cat "$results/$t.out"; done
passed=$(find "$results" -name '*.passed' | wc -l)
failed=$(find "$results" -name '*.failed' | wc -l)
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
