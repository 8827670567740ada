#!/usr/bin/env bash
# Sets up, builds and starts the program on a copy of the sample address book (made in the build
# folder when it is not there yet, so that the changes made while trying the program stay there).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
# Only the program, in build/ (the normal configuration).
./scripts/build.sh release quelt
sample=build/addressbook.qcsv
if [ ! -e "$sample" ]; then
  cp resources/samples/addressbook.qcsv "$sample"
fi
if [ $# -eq 0 ]; then
  set -- "$sample"
fi
exec ./build/app/quelt "$@"
