#!/bin/sh
# Builds the fuzz target and runs it for a given number of seconds.
#
#   tests/fuzz/run.sh SECONDS [JOBS]
#
# The build directory is <build>-fuzz beside the default build directory
# (build-fuzz, or $BUILD-fuzz when BUILD is set), configured by the preset
# fuzz (clang). The target runs over a copy of tests/fuzz/corpus, so the
# corpus kept in the repository does not grow. JOBS (default 1) runs that many fuzzing processes
# side by side, each for the whole time. Inputs that fail are written to
# <build>-fuzz/fuzz-failures/ with the log of the process that found them.
# Prints the number of inputs executed; exits non-zero when any input failed.
# A failing input is run again with <build>-fuzz/tests/fuzz/fuzz_core FILE.
set -eu

usage() { echo "usage: $0 SECONDS [JOBS]" >&2; exit 2; }
[ $# -ge 1 ] && [ $# -le 2 ] || usage
seconds=$1
jobs=${2:-1}
case $seconds in ''|*[!0-9]*) usage ;; esac
case $jobs in ''|*[!0-9]*|0) usage ;; esac

repo=$(cd "$(dirname "$0")/../.." && pwd)
build="$repo/${BUILD:-build}-fuzz"

if [ ! -f "$build/CMakeCache.txt" ]; then
  # The preset's options and compiler (clang++), or FUZZ_CXX's.
  cmake -S "$repo" --preset fuzz -B "$build" ${FUZZ_CXX:+"-DCMAKE_CXX_COMPILER=$FUZZ_CXX"} >/dev/null
fi
cmake --build "$build" --target fuzz_core -j "$(nproc)"

work=$(mktemp -d "${TMPDIR:-/tmp}/fuzz_core.XXXXXX")
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT TERM
cp -R "$repo/tests/fuzz/corpus" "$work/corpus"
failures="$build/fuzz-failures"
mkdir -p "$failures"

options="-max_total_time=$seconds -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -dict=$repo/tests/fuzz/fuzz_core.dict -artifact_prefix=$failures/"
status=0
started=$(date +%s)
if [ "$jobs" -eq 1 ]; then
  # shellcheck disable=SC2086
  "$build/tests/fuzz/fuzz_core" $options "$work/corpus" >"$work/fuzz-0.log" 2>&1 || status=$?
else
  # Each job writes fuzz-<n>.log in the working directory.
  # shellcheck disable=SC2086
  (cd "$work" && "$build/tests/fuzz/fuzz_core" $options -jobs="$jobs" -workers="$jobs" "$work/corpus" \
    >"$work/jobs.log" 2>&1) || status=$?
fi

elapsed=$(($(date +%s) - started))
runs=0
for log in "$work"/fuzz-*.log; do
  [ -f "$log" ] || continue
  n=$(sed -n 's/^stat::number_of_executed_units: *\([0-9]*\).*/\1/p' "$log" | tail -n 1)
  runs=$((runs + ${n:-0}))
  if grep -qE '^(==[0-9]+==ERROR|fuzz_core: |SUMMARY: |.*runtime error: |ALARM: working on the last Unit|==[0-9]+== ERROR: libFuzzer)' "$log"; then
    status=${status#0}; status=${status:-1}
    cp "$log" "$failures/"
    echo "--- $(basename "$log") ---" >&2
    grep -E -A40 '^(==[0-9]+==ERROR|fuzz_core: |.*runtime error: |ALARM: |==[0-9]+== ERROR: libFuzzer)' "$log" | head -n 80 >&2
  fi
done
echo "fuzz_core: $runs inputs executed in $elapsed s ($jobs job(s) of $seconds s each);" \
  "the corpus copy grew from $(ls "$repo/tests/fuzz/corpus" | wc -l) to $(ls "$work/corpus" | wc -l) files"
if [ "$status" -ne 0 ]; then
  echo "fuzz_core: FAILED (exit status $status); the failing inputs and logs are in $failures" >&2
  exit 1
fi
echo "fuzz_core: no failure"
