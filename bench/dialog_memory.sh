#!/bin/sh
# Opens and cancels the birth-date dialog 2,000 times (or $1) in the program's
# own windows on an Xvfb display, and prints the resident memory after 10
# openings and after all of them.
#
#   bench/dialog_memory.sh [OPENINGS]      (BUILD=build by default)
set -eu
repo=$(cd "$(dirname "$0")/.." && pwd)
build="$repo/${BUILD:-build}"
QT_QPA_PLATFORM=xcb exec "$repo/tools/with-xvfb" \
  "$build/bench/dialog_memory" "${1:-2000}"
