#!/usr/bin/env bash
# Sets up, builds the normal and the sanitizer configuration and runs every test in both, then
# builds the fuzz configuration, replays every seed and kept finding of every fuzz target and
# fuzzes each briefly.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)
./scripts/build.sh release
ctest --test-dir build --output-on-failure -j "$jobs"
./scripts/build.sh asan
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"
# The fuzz configuration (clang, the libraries without windows only): every seed and kept finding
# of every target runs through its libFuzzer build under the sanitizers, then each target fuzzes
# a quarter of its repeatable run (tests/fuzz/runs.txt: a fixed number of inputs from a fixed
# seed, no time limit per input, so a busy machine cannot fail it). What the inputs reach follows
# the binaries' layout, and so the checkout's path; a finding fails the run and is printed.
QUELT_FUZZ_JOBS=2 ./scripts/fuzz.sh all --runs 25%
