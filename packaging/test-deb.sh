#!/usr/bin/env bash
# test-deb.sh BUILD_DIR
#
# Builds the Debian package in BUILD_DIR (cpack), shows its dependencies,
# installs it on this machine with apt-get (so they resolve), checks the
# installed menu entry and icons, then starts the installed program once under
# Xvfb, waits for its main window, closes it with ctrl+x (ﾌｧｲﾙ → 終了) and
# checks that it exited with code 0. Needs root (or sudo), dpkg-dev, xvfb,
# xauth, xdotool and desktop-file-utils. The package stays installed.
set -euo pipefail

say() { printf 'test-deb: %s\n' "$*"; }
fail() { printf 'test-deb: FAILED: %s\n' "$*" >&2; exit 1; }

[ $# -eq 1 ] || { echo "usage: $0 BUILD_DIR" >&2; exit 2; }
[ -f "$1/CPackConfig.cmake" ] || fail "$1 is not a configured build directory (no CPackConfig.cmake)"
build=$(cd "$1" && pwd)

if [ "$(id -u)" = 0 ]; then SUDO=(); else SUDO=(sudo); fi
for tool in cpack dpkg-deb dpkg-shlibdeps apt-get xvfb-run xauth xdotool desktop-file-validate timeout; do
    command -v "$tool" >/dev/null || fail "$tool is not installed"
done

package=pemu-biorhythm
program=/usr/bin/pemu-biorhythm
wm_class=pemu-biorhythm
share=/usr/share

work=$(mktemp -d /tmp/test-deb.XXXXXX)
trap 'rm -rf "$work"' EXIT

# 1. Build the package afresh.
say "cpack in $build"
rm -f "$build/${package}"_*.deb
(cd "$build" && timeout 600 cpack -G DEB >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack"; }
debs=("$build/${package}"_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
    fail "expected one ${package}_*.deb in $build, found: ${debs[*]}"
fi
deb=${debs[0]}
say "built $(basename "$deb")"

# 2. Its control fields.
for field in Package Version Architecture Depends Recommends; do
    printf '  %s: %s\n' "$field" "$(dpkg-deb -f "$deb" "$field")"
done
depends=$(dpkg-deb -f "$deb" Depends)
for need in libqt6widgets6 libqt6gui6 libqt6core6 qt6-qpa-plugins fonts-ipafont-gothic; do
    grep -Eq "(^|, )$need( |,|$)" <<<"$depends" || fail "Depends does not name $need"
done
[ "$(dpkg-deb -f "$deb" Package)" = "$package" ] || fail "package name"

# 3. Install it; apt reads a local file as its own user, so hand it a copy it can read.
chmod 755 "$work"
cp "$deb" "$work/"
local_deb="$work/$(basename "$deb")"
chmod 644 "$local_deb"
say "apt-get install $local_deb"
DEBIAN_FRONTEND=noninteractive timeout 900 "${SUDO[@]}" apt-get install -y --reinstall --no-install-recommends \
    -o DPkg::Lock::Timeout=300 "$local_deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "apt-get install"; }
status=$(dpkg-query -W -f='${Status} ${Version}' "$package" 2>/dev/null || true)
[ "$status" = "install ok installed $(dpkg-deb -f "$deb" Version)" ] || fail "dpkg reports '$status'"
say "installed: $status"

# 4. What the desktop finds.
desktop=$share/applications/$package.desktop
for f in "$program" "$desktop" \
         "$share/icons/hicolor/16x16/apps/$package.png" \
         "$share/icons/hicolor/32x32/apps/$package.png" \
         "$share/icons/hicolor/scalable/apps/$package.svg" \
         "$share/metainfo/io.github.pemu.biorhythm.metainfo.xml"; do
    [ -f "$f" ] || fail "$f is missing"
    dpkg -S "$f" >/dev/null 2>&1 || fail "$f does not belong to a package"
done
[ -x "$program" ] || fail "$program is not executable"
desktop-file-validate "$desktop" || fail "desktop-file-validate $desktop"
grep -qx "StartupWMClass=$wm_class" "$desktop" || fail "$desktop: StartupWMClass is not $wm_class"
say "desktop file and icons in place; desktop-file-validate passed"

# 5. Start the installed program on a virtual screen and close it from the keyboard.
cat >"$work/run.sh" <<'EOF'
#!/usr/bin/env bash
# Runs inside xvfb-run: $1 program, $2 window class, $3 log file.
set -u
program=$1 wm_class=$2 log=$3
env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$program" >"$log" 2>&1 &
pid=$!
win=$(timeout 30 xdotool search --sync --onlyvisible --class "$wm_class" 2>/dev/null | head -n 1)
if [ -z "$win" ]; then
    echo "run: no visible window of class $wm_class within 30 s" >&2
    kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
    exit 10
fi
echo "run: main window $win mapped: $(timeout 5 xdotool getwindowname "$win" 2>/dev/null)"
if ! kill -0 "$pid" 2>/dev/null; then
    echo "run: the program is gone before the key was sent" >&2
    exit 11
fi
# The window may take the focus a moment after it is mapped; retry a few times.
for attempt in 1 2 3 4 5; do
    timeout 10 xdotool windowfocus --sync "$win" && break
    [ "$attempt" = 5 ] && { echo "run: cannot give the window the focus" >&2; kill "$pid"; wait "$pid"; exit 12; }
    sleep 1
done
timeout 10 xdotool key --clearmodifiers ctrl+x || { echo "run: xdotool key failed" >&2; kill "$pid"; wait "$pid"; exit 13; }
# Give it 20 s to close.
for _ in $(seq 200); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
    echo "run: still running 20 s after ctrl+x" >&2
    kill "$pid"; wait "$pid"
    exit 14
fi
wait "$pid"
rc=$?
echo "run: exit code $rc"
[ "$rc" = 0 ] || exit 15
EOF
chmod +x "$work/run.sh"
say "starting $program under Xvfb"
set +e
env -u QT_QPA_PLATFORM -u DISPLAY timeout 120 xvfb-run -a -e "$work/xvfb.log" -s "-screen 0 1024x768x24" \
    "$work/run.sh" "$program" "$wm_class" "$work/program.log"
rc=$?
set -e
if [ "$rc" != 0 ]; then
    echo "--- program output" >&2; cat "$work/program.log" >&2 2>/dev/null
    echo "--- Xvfb output" >&2; cat "$work/xvfb.log" >&2 2>/dev/null
    fail "the installed program under Xvfb (code $rc)"
fi
say "PASSED: $(basename "$deb") installs, its program starts, shows its window and exits with 0 on ctrl+x"
