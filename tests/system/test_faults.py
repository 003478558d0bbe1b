#!/usr/bin/python3
"""The built program against faults of its display, end to end.

    test_faults.py PROGRAM SCENARIO [ARGUMENT]

Scenarios (each in an Xvfb display of its own, found with -displayfd):
  storm WM       twenty minimise requests in a row under the window manager
                 WM (openbox, xfwm4), with accessibility on and one core kept
                 busy, five storms: the main window is back on screen after
                 each and stays there
  returns WM     a hundred minimise requests under WM, each sent once the
                 window is back from the one before: it comes back every time
                 (however many times it has been minimised in the run)
  slow           displays that answer only after 2 s (a proxy in front of
                 the Xvfb display, over TCP and on a local socket): the
                 program opens its window there and runs on past the time it
                 allows the display
  lost HOW       the display lost during the run: the X server killed
                 (server), the connection killed by xkill (xkill), the Wayland
                 compositor killed (wayland): one Japanese line, exit code 4
  title          WM_NAME and _NET_WM_NAME under LANG=C, LC_ALL=POSIX, no
                 locale at all and a locale that is not installed
  quiet          no fonts at all, no XDG_RUNTIME_DIR and a style that is
                 not there: the program's one note is all it says; with PEMU_BIORHYTHM_DEBUG=1 the
                 toolkit's warnings are there too
"""

import os
import select
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

import driver
from driver import SLOW, Desktop, Processes, start_window_manager, start_xvfb, tool, wait_idle, wait_until, x_env

TITLE = "pemuのバイオリズム(Ver1.00)"
PREFIX = "pemu-biorhythm: "
LOST_EXIT = 4

program = ""
failures = []


def say(text):
    print("e2e_faults: " + text, flush=True)


def fail(text):
    say("FAIL: " + text)
    failures.append(text)


def main_window(display, pid, timeout=30 * SLOW):
    """The X window of the program's main window, once it has one."""
    return wait_until(lambda: Desktop(x_env(display)).titled(pid, TITLE), timeout) or None


def on_screen(display, window):
    """(whether the window is on screen, what was seen): viewable, ICCCM
    state Normal and not hidden in _NET_WM_STATE."""
    env = x_env(display)
    info = subprocess.run(["xwininfo", "-id", window], env=env, capture_output=True, timeout=20)
    props = subprocess.run(["xprop", "-id", window, "WM_STATE", "_NET_WM_STATE"], env=env, capture_output=True,
                           timeout=20)
    text, props_text = info.stdout.decode("utf-8", "replace"), props.stdout.decode("utf-8", "replace")
    viewable = "Map State: IsViewable" in text
    normal = "window state: Normal" in props_text
    hidden = "_NET_WM_STATE_HIDDEN" in props_text
    seen = [line.strip() for line in text.splitlines() if "Map State" in line]
    seen += [line.strip() for line in props_text.splitlines() if "state" in line.lower()]
    # What the tools said when they could not read the window.
    for run in (info, props):
        if run.returncode != 0 or run.stderr.strip():
            seen.append("%s: exit %d: %s" % (run.args[0], run.returncode,
                                             run.stderr.decode("utf-8", "replace").strip()))
    return viewable and normal and not hidden, "; ".join(seen)


def a11y_bus():
    """The accessibility bus's address."""
    out = tool(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                "org.a11y.Bus.GetAddress"])
    return out.split('"')[1] if '"' in out else ""


def storm(wm):
    """Storms of minimise requests under a window manager, accessibility on,
    the program on a core that three busy loops share."""
    cpu = sorted(os.sched_getaffinity(0))[-1]
    with Processes() as processes, tempfile.TemporaryDirectory() as config:
        _, display = start_xvfb(processes)
        start_window_manager(processes, wm, display, config)
        # The core kept busy by three loops: the program gets a quarter of it.
        for _ in range(3):
            processes.start(["taskset", "-c", str(cpu), "yes"], stdout=subprocess.DEVNULL)
        # The accessibility bus up, as a screen reader's session has it (the
        # toolkit joins it, it does not start it), then the program with
        # its accessibility bridge on.
        tool(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
              "org.a11y.Bus.GetAddress"])
        env = x_env(display, QT_ACCESSIBILITY="1", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        p = processes.start(["taskset", "-c", str(cpu), program], env=env)
        window = main_window(display, p.pid)
        if not window:
            return fail("the main window did not appear")
        if not wait_until(lambda: on_screen(display, window)[0], 20 * SLOW):
            return fail("the main window is not on screen: " + on_screen(display, window)[1])
        # The program on the accessibility bus: it has asked for the
        # registry, which the bus then starts.
        registry = lambda: "org.a11y.atspi.Registry" in tool(
            ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
             "org.freedesktop.DBus.ListNames"], env=dict(os.environ, DBUS_SESSION_BUS_ADDRESS=a11y_bus()))
        if not wait_until(registry, 20 * SLOW):
            return fail("the program's accessibility bridge is not on the accessibility bus")
        minimised_seen = False
        for n in range(1, 6):
            spy = processes.start(["xprop", "-spy", "-id", window, "WM_STATE"], env=x_env(display),
                                  stdout=subprocess.PIPE)
            for _ in range(20):
                subprocess.run(["xdotool", "windowminimize", window], env=x_env(display))
            last = time.monotonic()
            back = wait_until(lambda: on_screen(display, window)[0], 5 * SLOW, 0.05)
            took = time.monotonic() - last
            # Then it stays there.
            stayed = back and wait_until(lambda: not on_screen(display, window)[0], 3, 0.1) is False
            spy.terminate()
            states = spy.communicate()[0].decode("utf-8", "replace")
            minimised_seen = minimised_seen or "Iconic" in states
            if not back:
                return fail("storm %d: the main window is still off screen %d s after the last request: %s"
                            % (n, 5 * SLOW, on_screen(display, window)[1]))
            if not stayed:
                return fail("storm %d: the main window went off screen again: %s" % (n, on_screen(display, window)[1]))
            say("storm %d: back on screen %.2f s after the last request, and stayed" % (n, took))
        if not minimised_seen:
            return fail(wm + " never minimised the window: the storm tested nothing")
        if p.poll() is not None:
            return fail("the program ended (exit code %s)" % p.returncode)


def returns(wm):
    """Minimised a hundred times, one request at a time: the main window is
    brought back after each, the hundredth as the first."""
    with Processes() as processes, tempfile.TemporaryDirectory() as config:
        _, display = start_xvfb(processes)
        start_window_manager(processes, wm, display, config)
        p = processes.start([program], env=x_env(display))
        window = main_window(display, p.pid)
        if not window:
            return fail("the main window did not appear")
        if not wait_until(lambda: on_screen(display, window)[0], 20 * SLOW):
            return fail("the main window is not on screen: " + on_screen(display, window)[1])
        # The window's unmaps as they come (xev: an event carries what
        # happened, where a property read afterwards may have changed back
        # already); xev is listening once it reports a property set for it.
        xev = processes.start(["xev", "-id", window, "-event", "structure", "-event", "property"],
                              env=x_env(display), stdout=subprocess.PIPE)
        seen = [b""]

        def events():
            while select.select([xev.stdout], [], [], 0)[0]:
                chunk = os.read(xev.stdout.fileno(), 65536)
                if not chunk:
                    break
                seen[0] += chunk
            return seen[0]

        def listening():
            tool(["xprop", "-id", window, "-f", "_PEMU_E2E", "8s", "-set", "_PEMU_E2E", "here"], env=x_env(display))
            return b"PropertyNotify" in events()

        if not wait_until(listening, 10, 0.1):
            return fail("xev reported nothing of the window")
        for n in range(1, 101):
            unmaps = events().count(b"UnmapNotify")
            subprocess.run(["xdotool", "windowminimize", window], env=x_env(display))
            if not wait_until(lambda: events().count(b"UnmapNotify") > unmaps, 10, 0.02):
                return fail("request %d: %s did not minimise the window" % (n, wm))
            if not wait_until(lambda: on_screen(display, window)[0], 10 * SLOW, 0.05):
                return fail("request %d: the main window is still off screen %d s after it was minimised: %s"
                            % (n, 10 * SLOW, on_screen(display, window)[1]))
        say("minimised 100 times, back on screen each time")
        if p.poll() is not None:
            return fail("the program ended (exit code %s)" % p.returncode)


class SlowProxy:
    """Listens on a socket and forwards each connection to a local X
    server, holding back the server's first answer for `delay` seconds:
    over TCP (a display over the network), or on a local socket of its own
    display number (in the abstract namespace, where libxcb looks first)."""

    def __init__(self, target, delay, local):
        self.target, self.delay = target, delay
        if local:
            self.server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            for number in range(4800 + os.getpid() % 1000, 6000):
                if os.path.exists("/tmp/.X11-unix/X%d" % number) or os.path.exists("/tmp/.X%d-lock" % number):
                    continue
                try:
                    self.server.bind("\0/tmp/.X11-unix/X%d" % number)
                except OSError:
                    continue
                self.display = ":%d" % number
                break
        else:
            self.server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            self.server.bind(("127.0.0.1", 0))
            # Display number = port - 6000: the port is above 6000 here.
            self.display = "127.0.0.1:%d" % (self.server.getsockname()[1] - 6000)
        self.server.listen(8)
        threading.Thread(target=self.serve, daemon=True).start()

    def serve(self):
        while True:
            client, _ = self.server.accept()
            upstream = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            upstream.connect(self.target)
            threading.Thread(target=self.pump, args=(client, upstream, 0), daemon=True).start()
            threading.Thread(target=self.pump, args=(upstream, client, self.delay), daemon=True).start()

    @staticmethod
    def pump(source, sink, delay):
        first = True
        try:
            while True:
                data = source.recv(65536)
                if not data:
                    break
                if first and delay:
                    time.sleep(delay)
                first = False
                sink.sendall(data)
        except OSError:
            pass
        for s in (source, sink):
            try:
                s.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass


def slow():
    """Displays that answer after 2 s, over TCP and on a local socket: the
    window opens there, and the program runs on past the time it allows."""
    with Processes() as processes:
        _, display = start_xvfb(processes)
        for local in (False, True):
            proxy = SlowProxy("/tmp/.X11-unix/X" + display[1:], 2.0, local)
            allowed = 5
            started = time.monotonic()
            p = processes.start([program], env=x_env(proxy.display, XAUTHORITY="/dev/null",
                                                     PEMU_BIORHYTHM_DISPLAY_TIMEOUT=str(allowed)),
                                stderr=subprocess.PIPE)
            window = main_window(display, p.pid, timeout=60 * SLOW)
            if not window:
                p.terminate()
                err = p.communicate()[1].decode("utf-8", "replace")
                return fail("no window on the slow display %s (exit code %s): %s" % (proxy.display, p.returncode, err))
            viewable = lambda: "IsViewable" in tool(["xwininfo", "-id", window], env=x_env(display))
            if not wait_until(viewable, 20 * SLOW):
                return fail("the main window is not on screen: " + on_screen(display, window)[1])
            say("the window opened on the slow display %s, %.1f s after the start"
                % (proxy.display, time.monotonic() - started))
            time.sleep(max(0.0, started + allowed + 1 - time.monotonic()))
            if p.poll() is not None:
                err = p.communicate()[1].decode("utf-8", "replace")
                return fail("the program ended (exit code %s): %s" % (p.returncode, err))
            p.terminate()
            p.wait(20 * SLOW)


def expect_one_japanese_line(err, code, expected_code, names):
    text = err.decode("utf-8", "replace")
    say("exit code %s, standard error: %r" % (code, text))
    if code != expected_code:
        fail("exit code %s, not %s" % (code, expected_code))
    lines = text.splitlines()
    if len(lines) != 1 or not text.endswith("\n"):
        return fail("not one line on standard error: %r" % text)
    line = lines[0]
    if not line.startswith(PREFIX):
        fail("the line does not start with the program's name: " + line)
    if not any(0x3040 <= ord(c) <= 0x9fff for c in line) or "connection" in line:
        fail("the line is not in Japanese: " + line)
    if names not in line:
        fail("the line does not name the display (%s): %s" % (names, line))


def lost(how):
    """The display lost during the run."""
    with Processes() as processes:
        if how == "wayland":
            return lost_wayland(processes)
        xvfb, display = start_xvfb(processes)
        p = processes.start([program], env=x_env(display), stderr=subprocess.PIPE)
        window = main_window(display, p.pid)
        if not window:
            return fail("the main window did not appear")
        if how == "server":
            xvfb.kill()
        else:
            tool(["xkill", "-id", window], env=x_env(display))
        try:
            _, err = p.communicate(timeout=30 * SLOW)
        except subprocess.TimeoutExpired:
            return fail("the program was still running %d s after its display was lost" % (30 * SLOW))
        expect_one_japanese_line(err, p.returncode, LOST_EXIT, "DISPLAY=" + display)


def lost_wayland(processes):
    if not shutil.which("weston"):
        raise RuntimeError("no weston")
    _, display = start_xvfb(processes)
    with tempfile.TemporaryDirectory() as runtime:
        os.chmod(runtime, 0o700)
        weston, env = driver.start_weston(processes, display, runtime, "pemu-lost")
        penv = dict(env, WAYLAND_DISPLAY="pemu-lost")
        penv.pop("DISPLAY")
        penv.pop("QT_QPA_PLATFORM", None)
        p = processes.start([program], env=penv, stderr=subprocess.PIPE)
        # Weston shows no one the windows it has: the program is up once it
        # waits, idle, in its event loop.
        if not wait_idle(p.pid, 30 * SLOW):
            return fail("the program did not come to rest within %d s" % (30 * SLOW))
        if p.poll() is not None:
            return fail("the program ended before its compositor: %s" % p.communicate()[1])
        weston.kill()
        try:
            _, err = p.communicate(timeout=30 * SLOW)
        except subprocess.TimeoutExpired:
            return fail("the program was still running %d s after its compositor was killed" % (30 * SLOW))
        expect_one_japanese_line(err, p.returncode, LOST_EXIT, "WAYLAND_DISPLAY=pemu-lost")


def title():
    """WM_NAME and _NET_WM_NAME under locales that are not UTF-8 or not there."""
    cases = [("LANG=C", {"LANG": "C"}), ("LC_ALL=POSIX", {"LANG": "C.UTF-8", "LC_ALL": "POSIX"}),
             ("no locale at all", {}), ("a locale not installed", {"LANG": "xx_YY.UTF-8"}),
             ("LC_CTYPE=C", {"LANG": "C.UTF-8", "LC_CTYPE": "C"})]
    with Processes() as processes:
        _, display = start_xvfb(processes)
        for name, locale in cases:
            env = x_env(display)
            for var in list(env):
                if var == "LANG" or var == "LANGUAGE" or var.startswith("LC_"):
                    del env[var]
            env.update(locale)
            p = processes.start([program], env=env, stderr=subprocess.PIPE)
            window = main_window(display, p.pid)
            # Read by tools in a UTF-8 locale, as a window list would.
            reader = x_env(display, LC_ALL="C.UTF-8")
            props = tool(["xprop", "-id", window, "WM_NAME", "_NET_WM_NAME"], env=reader) if window else ""
            by_name = tool(["xdotool", "search", "--name", r"^pemuのバイオリズム\(Ver1\.00\)$"], env=reader).split()
            p.terminate()
            err = p.communicate(timeout=20 * SLOW)[1].decode("utf-8", "replace")
            if not window:
                fail("%s: no main window (exit code %s, it said %r)" % (name, p.returncode, err))
                continue
            for prop in ("WM_NAME", "_NET_WM_NAME"):
                line = next((l for l in props.splitlines() if l.startswith(prop + "(")), "")
                if not line.endswith('= "%s"' % TITLE):
                    fail("%s: %s is %r" % (name, prop, line))
            if window not in [str(int(w)) for w in by_name] and window not in by_name:
                fail("%s: xdotool search --name does not find the window" % name)
            if err.strip():
                fail("%s: the program said %r" % (name, err))
            say("%s: %s" % (name, " | ".join(props.splitlines())))


NOTE = "日本語のフォントが見つからない"


def quiet():
    """Nothing from the toolkit on standard error unless asked for."""
    with Processes() as processes, tempfile.TemporaryDirectory() as fonts:
        _, display = start_xvfb(processes)
        config = os.path.join(fonts, "fonts.conf")
        with open(config, "w") as f:
            f.write('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">\n'
                    "<fontconfig><cachedir>%s</cachedir></fontconfig>\n" % os.path.join(fonts, "cache"))
        for debug in ("", "1"):
            env = x_env(display, FONTCONFIG_FILE=config)
            for var in ("XDG_RUNTIME_DIR", "QT_LOGGING_RULES", "PEMU_BIORHYTHM_DEBUG"):
                env.pop(var, None)
            if debug:
                env["PEMU_BIORHYTHM_DEBUG"] = debug
            # A style that is not there: the toolkit warns of it on every
            # release, whatever else it has to say in this environment.
            env["QT_STYLE_OVERRIDE"] = "no-such-style"
            p = processes.start([program], env=env, stderr=subprocess.PIPE)
            window = main_window(display, p.pid)
            wait_idle(p.pid, 30 * SLOW)  # all it says once its window is up
            p.terminate()
            err = p.communicate(timeout=20 * SLOW)[1].decode("utf-8", "replace")
            if not window:
                fail("no main window")
            lines = err.splitlines()
            ours = [line for line in lines if line.startswith(PREFIX)]
            if len(ours) != 1 or NOTE not in ours[0]:
                fail("not the one note about fonts: %r" % err)
            if not debug and len(lines) != 1:
                fail("the toolkit's messages on standard error: %r" % err)
            if debug and len(lines) < 2:
                fail("PEMU_BIORHYTHM_DEBUG=1 shows none of the toolkit's messages: %r" % err)
            say("PEMU_BIORHYTHM_DEBUG=%s: %r" % (debug, err))


def main():
    global program
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    program, scenario, args = sys.argv[1], sys.argv[2], sys.argv[3:]
    scenarios = {"storm": storm, "returns": returns, "slow": slow, "lost": lost, "title": title, "quiet": quiet}
    if scenario not in scenarios:
        sys.exit(__doc__)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    if scenario == "storm":
        # Accessibility on: a D-Bus session of its own, which starts the
        # accessibility bus on demand with its socket under a fresh
        # XDG_RUNTIME_DIR.
        code = driver.own_session([sys.executable] + sys.argv)
        if code is not None:
            sys.exit(code)
    scenarios[scenario](*args)
    if failures:
        sys.exit(1)
    say("passed")


if __name__ == "__main__":
    main()
