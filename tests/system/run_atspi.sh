#!/bin/sh
# Runs an AT-SPI client script against the program in an X display and a
# D-Bus session of its own, with Qt's accessibility bridge switched on.
#   run_atspi.sh PROGRAM [SCRIPT [ARGUMENTS...]]
# SCRIPT defaults to test_atspi.py; the screen is ATSPI_SCREEN (WIDTHxHEIGHT,
# default 1024x768).
set -eu
program=$1
script=${2:-test_atspi.py}
[ $# -ge 2 ] && shift 2 || shift 1
here=$(cd "$(dirname "$0")" && pwd)

# The accessibility bus puts its socket under XDG_RUNTIME_DIR; a fresh one per
# run keeps runs apart. The D-Bus session starts the bus launcher and the
# registry on demand (D-Bus activation) with this environment.
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
trap 'exit 1' INT TERM
chmod 700 "$runtime"
export XDG_RUNTIME_DIR="$runtime"
export QT_QPA_PLATFORM=xcb QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS

# An X server on a free display of its own. /usr/bin/python3: the one with
# the GObject bindings.
"$here/../../tools/with-xvfb" -s "-screen 0 ${ATSPI_SCREEN:-1024x768}x24 -nolisten tcp" \
  dbus-run-session -- /usr/bin/python3 "$here/$script" "$program" "$@"
