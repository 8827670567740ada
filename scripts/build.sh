#!/usr/bin/env bash
# Configures and builds one configuration: build.sh [release|asan] [TARGET...] (default release,
# every target).
set -euo pipefail
cd "$(dirname "$0")/.."
config="${1:-release}"
[ $# -eq 0 ] || shift
# The normal build keeps line tables only (-g1): enough for backtraces and profiles, and it
# compiles and links much faster than full debug information.
case "$config" in
  release) dir=build;      extra=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG") ;;
  asan)    dir=build-asan; extra=(-DCMAKE_BUILD_TYPE=Debug -DQUELT_SANITIZE=ON) ;;
  *) echo "unknown configuration: $config" >&2; exit 2 ;;
esac
# QUELT_TEST_BATCHES=N runs each test binary as N processes instead of one per test case.
# QUELT_BENCH=OFF leaves the benchmarks out (the test command builds them only where asked).
# QUELT_FUZZ_REPLAY=OFF leaves out the replay of the fuzz seeds as a test (the fuzz build has its own).
# None of them changes how anything else is compiled: switching them rebuilds nothing.
cmake -S . -B "$dir" -G Ninja "${extra[@]}" "-DQUELT_TEST_BATCHES=${QUELT_TEST_BATCHES:-0}" \
  "-DQUELT_BENCH=${QUELT_BENCH:-ON}" "-DQUELT_FUZZ_REPLAY=${QUELT_FUZZ_REPLAY:-ON}" >/dev/null
targets=()
[ $# -eq 0 ] || targets=(--target "$@")
cmake --build "$dir" "${targets[@]}"
# QUELT_WERROR=ON (the test command's builds) fails on any compiler warning: the warnings that
# scripts/keep-warnings.sh kept beside the objects of the build, compiled now or before.
if [ "${QUELT_WERROR:-OFF}" = ON ]; then
  warned=()
  while IFS= read -r line; do
    output=${line%: *}
    [ ! -e "$dir/$output.warnings" ] || warned+=("$dir/$output.warnings")
  done < <(ninja -C "$dir" -t targets all)
  if ((${#warned[@]})); then
    cat "${warned[@]}" >&2
    echo "build.sh: ${#warned[@]} compiles of $dir gave warnings, which QUELT_WERROR=ON makes errors" >&2
    exit 1
  fi
fi
