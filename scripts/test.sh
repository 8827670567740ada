#!/usr/bin/env bash
# Sets up, builds the normal and the sanitizer configuration and runs every test in both, then
# builds the fuzz configuration, replays every fuzz corpus in it and fuzzes each target briefly.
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
# The fuzz configuration (clang, the libraries without windows only): every seed, kept finding
# and corpus input once, then every target fuzzed from a fixed seed within four minutes of wall
# time on two cores, one target per core at a time.
QUELT_FUZZ_JOBS=2 ./scripts/fuzz.sh all --replay
QUELT_FUZZ_JOBS=2 ./scripts/fuzz.sh all --budget 240
