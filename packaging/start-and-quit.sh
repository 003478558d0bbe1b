#!/usr/bin/env bash
# start-and-quit.sh COMMAND... — run in an X display (tools/with-xvfb):
# starts COMMAND (the installed program, or `make run`), waits for the
# program's main window, sends Ctrl+X (ﾌｧｲﾙ → 終了) and checks that it exits
# with 0.
set -u
[ $# -ge 1 ] || { echo "usage: $0 COMMAND..." >&2; exit 2; }
wm_class=pemu-biorhythm
log=$(mktemp)
env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$@" >"$log" 2>&1 &
pid=$!
fail() { echo "start-and-quit: $*" >&2; sed 's/^/  program: /' "$log" >&2; kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; exit 1; }
win=$(timeout 300 xdotool search --sync --onlyvisible --class "$wm_class" 2>/dev/null | head -n 1)
[ -n "$win" ] || fail "no visible window of class $wm_class within 300 s"
echo "start-and-quit: main window mapped: $(timeout 5 xdotool getwindowname "$win" 2>/dev/null)"
kill -0 "$pid" 2>/dev/null || fail "the program is gone before the key was sent"
# The key goes once the window has the focus.
timeout 10 xdotool windowfocus --sync "$win" || fail "cannot give the window the focus"
for _ in $(seq 100); do
    [ "$(timeout 5 xdotool getwindowfocus 2>/dev/null)" = "$win" ] && break
    sleep 0.1
done
[ "$(timeout 5 xdotool getwindowfocus 2>/dev/null)" = "$win" ] || fail "the window did not keep the focus"
timeout 10 xdotool key --clearmodifiers ctrl+x || fail "xdotool key failed"
for _ in $(seq 300); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "still running 30 s after Ctrl+X"
wait "$pid"
rc=$?
echo "start-and-quit: exit code $rc"
[ "$rc" = 0 ] || fail "exit code $rc, expected 0"
