#!/bin/sh
# make bench: the redraw and start-up against their floors, each with the
# machine's fonts and again with the fonts a KDE or GNOME desktop brings
# (bench/desktop-fonts.sh); the birth-date dialog's memory; a PNG and a
# calendar of 36,600 days written from the command line against their floors. The redraw and start-up run on
# one core (BENCH_CPU), the X server with them: spread over a busy machine's
# cores, their runs scatter by several per cent. Each part's output goes to
# BUILD/bench-*.txt; the ratios are printed again at the end.
#
#   BUILD=build BENCH_CPU=3 sh bench/run.sh
set -eu
repo=$(cd "$(dirname "$0")/.." && pwd)
build="$repo/${BUILD:-build}"
cpu=${BENCH_CPU:-0}
desktop=$(sh "$repo/bench/desktop-fonts.sh" "$build/bench/desktop-fonts")

run() {  # OUTPUT COMMAND...: the command's output kept and shown
    out=$1
    shift
    "$@" >"$out"
    cat "$out"
}
for fonts in machine desktop; do
    if [ "$fonts" = desktop ]; then export FONTCONFIG_FILE="$desktop"; fi
    run "$build/bench-redraw-$fonts.txt" taskset -c "$cpu" "$build/bench/chart_bench" --benchmark_repetitions=15 \
        --benchmark_report_aggregates_only=true --benchmark_enable_random_interleaving=true
    run "$build/bench-startup-$fonts.txt" env QT_QPA_PLATFORM=xcb taskset -c "$cpu" "$repo/tools/with-xvfb" \
        "$build/bench/startup_probe" --runs 40 "$build/pemu-biorhythm" \
        "$build/bench/floor_bare" "$build/bench/floor_fonts" "$build/bench/floor_controls"
done
unset FONTCONFIG_FILE
run "$build/bench-dialog.txt" sh "$repo/bench/dialog_memory.sh" 2000
run "$build/bench-export.txt" "$build/bench/process_timer" --runs 40 -- \
    "$build/pemu-biorhythm" --birth 1990-05-12 --date 2014-03-15 --output "$build/bench/chart.png" ';' \
    "$build/bench/floor_export" "$build/bench/floor.png"
run "$build/bench-calendar.txt" "$build/bench/process_timer" --runs 20 -- \
    "$build/pemu-biorhythm" --birth 1990-05-12 --date 2014-03-15 --days 36600 --output "$build/bench/calendar.ics" ';' \
    "$build/bench/floor_calendar" "$build/bench/floor.ics" 36600

for fonts in machine desktop; do
    echo
    echo "=== With the $fonts fonts: the redraw against its floor (medians, one core)"
    sed -n '/^screen /,/^redraw\/floor paired/p' "$build/bench-redraw-$fonts.txt"
    echo "=== With the $fonts fonts: start-up and peak memory against the floors"
    sed -n '/^ratio of/,$p' "$build/bench-startup-$fonts.txt"
done
echo "=== The birth-date dialog opened 2,000 times"
cat "$build/bench-dialog.txt"
echo "=== The chart written as a PNG, against its floor"
cat "$build/bench-export.txt"
echo "=== A calendar of 36,600 days of critical days written, against its floor"
cat "$build/bench-calendar.txt"
