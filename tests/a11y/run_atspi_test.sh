#!/bin/sh
# Runs atspi_test.py against the program in an X display and a D-Bus session
# of its own, with Qt's accessibility bridge switched on.
#   run_atspi_test.sh PROGRAM
set -eu
program=$1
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

# Display numbers from 120 up, away from the other X tests' (99 up) when they
# run at the same time. /usr/bin/python3: the one with the GObject bindings.
xvfb-run -a -n 120 -s "-screen 0 1024x768x24 -nolisten tcp" \
  dbus-run-session -- /usr/bin/python3 "$here/atspi_test.py" "$program"
