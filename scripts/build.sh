#!/usr/bin/env bash
# Configures and builds one configuration: build.sh [release|asan] (default release).
set -euo pipefail
cd "$(dirname "$0")/.."
config="${1:-release}"
# The normal build keeps line tables only (-g1): enough for backtraces and profiles, and it
# compiles and links much faster than full debug information.
case "$config" in
  release) dir=build;      extra=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG") ;;
  asan)    dir=build-asan; extra=(-DCMAKE_BUILD_TYPE=Debug -DQUELT_SANITIZE=ON) ;;
  *) echo "unknown configuration: $config" >&2; exit 2 ;;
esac
# QUELT_TEST_BATCHES=N runs each test binary as N processes instead of one per test case.
# QUELT_BENCH=OFF leaves the benchmarks out (the test command builds them only where asked).
# QUELT_WERROR=ON makes compiler warnings errors (the test command's builds).
cmake -S . -B "$dir" -G Ninja "${extra[@]}" "-DQUELT_TEST_BATCHES=${QUELT_TEST_BATCHES:-0}" \
  "-DQUELT_BENCH=${QUELT_BENCH:-ON}" "-DQUELT_WERROR=${QUELT_WERROR:-OFF}" >/dev/null
cmake --build "$dir"
