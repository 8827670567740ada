#!/usr/bin/env bash
# Sets up, builds the sanitizer configuration and runs every test in it, then builds the fuzz
# configuration, replays every seed and kept finding of every fuzz target and fuzzes each target
# for a fixed number of inputs.
# The tests run in the sanitizer build alone: its bounds on time scale for its checks, and those on
# memory count the allocator's bytes (tests/support/MemoryUse.h). A second, normal build and run of
# every test would take longer than a two-core machine has for the whole command; what only the
# normal build does (arrays on large pages) is tried by `ctest --test-dir build` after
# `scripts/build.sh release`.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)
# Each test binary runs as a few processes sharing its tests out, not a process per test case:
# starting a binary costs more than most of its tests, above all under the sanitizers.
export QUELT_TEST_BATCHES=4
# The benchmarks are not built here (bench/ builds them on their own); the comparison's job
# command is, for its test.
export QUELT_BENCH=OFF
# The fuzz build below replays the fuzz targets' seeds itself.
export QUELT_FUZZ_REPLAY=OFF
# A warning in the sanitizer build fails the command, so that none comes back unread.
export QUELT_WERROR=ON
./scripts/build.sh asan
# The leaks of outside libraries that the tests meet (and only those) are passed over; the file
# says which and why.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS="suppressions=$PWD/tests/support/lsan-suppressions.txt" \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"
# The fuzz configuration (clang, the libraries without windows only): every seed and kept finding
# of every target runs through its libFuzzer build under the sanitizers.
QUELT_FUZZ_JOBS=2 ./scripts/fuzz.sh all --replay
# Then a short fuzzing run of each target from a fixed seed. Run as root, the fuzz build sees the
# checkout at one fixed path and each run gets fixed surroundings, so the run takes the same course
# in every checkout; the targets whose runs still vary (tests/fuzz/runs.txt) are left out.
QUELT_FUZZ_JOBS=2 ./scripts/fuzz.sh all --runs 25%
