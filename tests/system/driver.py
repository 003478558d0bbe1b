"""What every system test shares: a display of its own, a window manager or a
Wayland compositor on it, a screen reader (Orca) whose speech is written to
a file, the program started and ended, keys sent once a window has the
keyboard, waits for conditions, screenshots and the chart found in them,
the day the program sees in the calendar run, and the sentence the program
gives of a day.

The chart's facts (the rhythms, their colours, the twip) are those of
tests/support/ChartFacts.h; the curve oracle works them out from the days
lived, never from the program's arithmetic.
"""

import datetime
import json
import math
import os
import re
import select
import shutil
import subprocess
import tempfile
import threading
import time
import unicodedata

HERE = os.path.dirname(os.path.abspath(__file__))
ON_DAY = os.path.join(HERE, "..", "..", "tools", "on-day")

MAIN_TITLE = "pemuのバイオリズム(Ver1.00)"
DIALOG_TITLE = "誕生日の入力"


class Failure(Exception):
    pass


def slowness():
    """How many times longer each wait may last: a wrapped program (valgrind,
    E2E_WRAPPER) or a slower build (E2E_SLOW, the sanitizers') needs it.
    Every wait still ends as soon as what it waits for is there."""
    slow = 8 if os.environ.get("E2E_WRAPPER") else 1
    try:
        slow = max(slow, int(os.environ.get("E2E_SLOW", "1")))
    except ValueError:
        pass
    return slow


SLOW = slowness()


def wait_until(ready, timeout, interval=0.2):
    """Polls `ready` until it gives something true (which it returns), or
    gives False once `timeout` seconds have passed."""
    end = time.monotonic() + timeout
    while True:
        value = ready()
        if value:
            return value
        if time.monotonic() >= end:
            return False
        time.sleep(interval)


def tool(args, env=None, timeout=20):
    """Runs a tool to its end; its standard output (a failed or hung tool
    gives what it said until then)."""
    try:
        run = subprocess.run(args, env=env, capture_output=True, timeout=timeout, stdin=subprocess.DEVNULL)
    except subprocess.TimeoutExpired as e:
        return (e.stdout or b"").decode("utf-8", "replace")
    return run.stdout.decode("utf-8", "replace")


class Processes:
    """Every process a test starts, ended (the last started first) when it ends."""

    def __init__(self):
        self.started = []

    def start(self, args, **kwargs):
        kwargs.setdefault("stdin", subprocess.DEVNULL)
        p = subprocess.Popen(args, **kwargs)
        self.started.append(p)
        return p

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        for p in reversed(self.started):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait(5)


SESSION = "SYSTEM_TEST_SESSION"


def own_session(argv, **extra):
    """Runs argv again inside a D-Bus session of its own, with a fresh
    XDG_RUNTIME_DIR (where the accessibility bus puts its socket) and
    `extra` in its environment, unless this process already runs in one;
    gives the exit code, or None inside."""
    if SESSION in os.environ:
        return None
    with tempfile.TemporaryDirectory() as runtime:
        os.chmod(runtime, 0o700)
        env = dict(os.environ, XDG_RUNTIME_DIR=runtime, **extra)
        env[SESSION] = "1"
        for var in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS"):
            env.pop(var, None)
        return subprocess.run(["dbus-run-session", "--"] + argv, env=env).returncode


def own_display_and_session(argv, size="1024x768", **extra):
    """As own_session, in an Xvfb display of its own started first (the
    session's services find it in their environment)."""
    if SESSION in os.environ:
        return None
    with Processes() as processes:
        _, display = start_xvfb(processes, size)
        return own_session(argv, DISPLAY=display, **extra)


# --- the display ---------------------------------------------------------------

def start_xvfb(processes, size="1024x768"):
    """An Xvfb display on a free number, which the server picks itself
    (-displayfd); returns (process, ":N")."""
    r, w = os.pipe()
    xvfb = processes.start(["Xvfb", "-displayfd", str(w), "-noreset", "-screen", "0", size + "x24", "-nolisten", "tcp"],
                           pass_fds=[w], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    number = b""
    ready, _, _ = select.select([r], [], [], 30)
    while ready and not number.endswith(b"\n"):
        chunk = os.read(r, 16)
        if not chunk:
            break
        number += chunk
    os.close(r)
    if not number.strip():
        raise Failure("Xvfb did not start")
    return xvfb, ":" + number.decode().strip()


def x_env(display, **extra):
    env = dict(os.environ)
    env.pop("WAYLAND_DISPLAY", None)
    env["DISPLAY"] = display
    env.setdefault("QT_QPA_PLATFORM", "xcb")
    env.update(extra)
    return env


def start_window_manager(processes, name, display, home):
    """openbox or xfwm4 on the display, with a home and settings of its own
    (nothing it reads or writes is shared with another test's), running once
    it owns the screen (the check window EWMH asks for) and takes windows in."""
    commands = {"openbox": ["openbox", "--sm-disable"],
                "xfwm4": ["xfwm4", "--compositor=off", "--sm-client-disable"]}
    env = x_env(display, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
                XDG_CACHE_HOME=os.path.join(home, "cache"), XDG_DATA_HOME=os.path.join(home, "data"))
    wm = processes.start(commands[name], env=env)
    up = wait_until(lambda: wm.poll() is not None or
                    "window id" in tool(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=x_env(display)), 30 * SLOW)
    if wm.poll() is not None or not up:
        raise Failure(name + " did not start")
    # The check window comes early in a window manager's start-up: openbox
    # then drops a window's request to be mapped that comes before it has
    # finished starting (a window mapped then stays unmapped for good). So
    # the window manager is running once it takes a window of a probe in:
    # a new probe every 2 s, each until one of them is managed.
    probes = []

    def managed():
        if wm.poll() is not None:
            return True
        if not probes or time.monotonic() - probes[-1][1] > 2:
            title = "pemu-wm-probe-%d" % len(probes)
            probes.append((processes.start(["xev", "-name", title], env=x_env(display), stdout=subprocess.DEVNULL),
                           time.monotonic(), title))
        for _, _, title in probes:
            for w in tool(["xdotool", "search", "--name", "^%s$" % title], env=x_env(display)).split():
                if "window state" in tool(["xprop", "-id", w, "WM_STATE"], env=x_env(display)):
                    return True
        return False

    up = wait_until(managed, 30 * SLOW)
    for probe, _, _ in probes:
        probe.kill()
        probe.wait()
    if wm.poll() is not None or not up:
        raise Failure(name + " takes in no window")
    say(name + " running")
    return wm


def weston_options(env):
    """The back-end and renderer options of the weston installed: weston 10
    names its back ends by file and has a pixman switch per back end; later
    ones name them shortly and choose the renderer apart."""
    run = subprocess.run(["weston", "--help"], env=env, capture_output=True, timeout=20)
    options = (run.stdout + run.stderr).decode("utf-8", "replace")
    if not options.strip():
        raise Failure("weston --help said nothing")
    return ["--backend=x11-backend.so" if "x11-backend.so" in options else "--backend=x11",
            "--renderer=pixman" if "--renderer" in options else "--use-pixman"]


def start_weston(processes, display, runtime, socket, extra=(), stderr=None, env_extra=None):
    """weston drawn into the X display, its socket `socket` under `runtime`;
    returns (process, env of weston). Up once its socket is there."""
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime, DISPLAY=display)
    env.pop("WAYLAND_DISPLAY", None)
    env.update(env_extra or {})
    args = ["weston"] + weston_options(env) + ["--socket=" + socket, "--idle-time=0",
                                               "--log=" + os.path.join(runtime, "weston.log")] + list(extra)
    weston = processes.start(args, env=env, stderr=stderr)
    if not wait_until(lambda: weston.poll() is not None or os.path.exists(os.path.join(runtime, socket)), 30 * SLOW):
        raise Failure("weston did not start")
    if weston.poll() is not None:
        raise Failure("weston ended at start-up")
    return weston, env


def wait_idle(pid, timeout):
    """Waits until the process has used no processor time for a second."""
    def used():
        with open("/proc/%d/stat" % pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])  # utime, stime
    last, since = -1, time.monotonic()
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        try:
            now = used()
        except OSError:
            return False
        if now != last:
            last, since = now, time.monotonic()
        elif time.monotonic() - since >= 1:
            return True
        time.sleep(0.1)
    return False


# --- a screen reader: what Orca says, written to a file --------------------------

def heard_as(text):
    """A text as the spoken log gives it: Orca and speech-dispatcher pass on
    full-width punctuation in its ASCII form (：as :), so both sides are
    compared in Unicode's compatibility form, without the spaces around."""
    return unicodedata.normalize("NFKC", text).strip()


class ScreenReader:
    """Orca speaking through a speech-dispatcher of its own whose output module
    writes each text it is given to a file instead of sounding it: what a user
    of the program would hear, one text a line (`spoken()`).

    `start_screen_reader(processes, folder, env)` starts both in the display
    and D-Bus session of `env` (the accessibility bus starts on it) and gives
    this once Orca has said its first text. Everything they read and write is
    in `folder`: a home, their settings (Orca's with key echo, braille and
    sounds off, its voice Japanese), their logs, the socket, and ALSA on a
    null device (speech-dispatcher opens a sound device even for an output
    module that makes no sound). Orca is never asked to replace another
    (it would end every Orca of the user on the machine), and is told that
    none runs beside it: tests run at once, and the user's own Orca goes on.

    `wait_for_texts(since, ready, what, timeout)` waits until `ready` holds
    for the texts said from index `since` on, and gives what it gave;
    `lines()` are the texts with the time each was given to the output
    module; `reasons()` ends Orca and gives the lines of its debug log that
    say why it presented what it did (or nothing), for a failure's report."""

    def __init__(self, folder):
        self.folder = folder
        self.log = os.path.join(folder, "spoken.log")
        self.debug = os.path.join(folder, "orca.debug")
        self.orca = None  # its process

    def lines(self):
        """The spoken log: each text after the time it was given to the output module."""
        try:
            with open(self.log, "rb") as f:
                return f.read().decode("utf-8", "replace").splitlines()
        except OSError:
            return []

    def spoken(self):
        return [line.partition("\t")[2] for line in self.lines()]

    def wait_for_texts(self, since, ready, what, timeout):
        said = wait_until(lambda: ready(self.spoken()[since:]), timeout)
        if not said:
            raise Failure(f"{what}: not said within {timeout:g} s; said since: {self.spoken()[since:]}")
        return said

    def stop(self):
        """Ends Orca, which then writes the rest of its debug log."""
        if self.orca and self.orca.poll() is None:
            self.orca.terminate()
            try:
                self.orca.wait(20)
            except subprocess.TimeoutExpired:
                self.orca.kill()
                self.orca.wait(5)

    def reasons(self, last=40):
        self.stop()
        marks = ("bad content", "Could not process", "locusOfFocus", "locus of focus", "SPEECH OUTPUT")
        try:
            with open(self.debug, "rb") as f:
                lines = f.read().decode("utf-8", "replace").splitlines()
        except OSError:
            return []
        return [line for line in lines if any(m in line for m in marks)][-last:]


def start_screen_reader(processes, folder, env):
    """Orca and its speech-dispatcher for one test (see ScreenReader)."""
    for command in ("orca", "speech-dispatcher", "pgrep"):
        if not shutil.which(command):
            raise Failure(f"{command} is not installed (make deps-check installs what the tests need)")
    reader = ScreenReader(folder)
    home = os.path.join(folder, "home")
    speechd = os.path.join(home, ".config", "speech-dispatcher")
    os.makedirs(os.path.join(speechd, "modules"))
    with open(os.path.join(home, ".asoundrc"), "w") as f:
        f.write("pcm.!default { type null }\nctl.!default { type hw card 0 }\n")
    with open(os.path.join(speechd, "speechd.conf"), "w") as f:
        f.write(f'LogDir "{folder}"\nAddModule "logger" "sd_generic" "logger.conf"\nDefaultModule logger\n'
                'DefaultLanguage "ja"\nAudioOutputMethod "alsa"\n')
    # The module runs the command with $DATA for each text; its configuration
    # takes a backslash before each quote and backslash of the shell's.
    with open(os.path.join(speechd, "modules", "logger.conf"), "w") as f:
        f.write(f'GenericExecuteSynth "printf \'%s\\\\t%s\\\\n\' \\"$(date +%s.%N)\\" \\\'$DATA\\\' >> \\\'{reader.log}\\\'"\n'
                'GenericLanguage "ja" "ja" "utf-8"\nGenericLanguage "en" "en" "utf-8"\n'
                'AddVoice "ja" "MALE1" "ja"\nAddVoice "en" "MALE1" "en"\n')
    prefs = os.path.join(folder, "orca")
    os.makedirs(prefs)
    japanese = {"family": {"lang": "ja", "dialect": ""}}
    settings = {
        "general": {"enableSpeech": True, "speechServerFactory": "speechdispatcherfactory",
                    "enableKeyEcho": False, "enableBraille": False, "enableSound": False},
        "profiles": {"default": {"profile": ["Default", "default"], "pronunciations": {}, "keybindings": {},
                                 "voices": {v: japanese for v in ("default", "uppercase", "hyperlink", "system")}}},
        "pronunciations": {}, "keybindings": {}}
    with open(os.path.join(prefs, "user-settings.conf"), "w") as f:
        json.dump(settings, f)

    socket = os.path.join(folder, "speechd.sock")
    env = dict(env, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_DATA_HOME=os.path.join(home, ".local", "share"), XDG_CACHE_HOME=os.path.join(home, ".cache"),
               SPEECHD_ADDRESS="unix_socket:" + socket)
    output = open(os.path.join(folder, "screen-reader.out"), "wb")
    server = processes.start(["speech-dispatcher", "--run-single", "--timeout", "0", "--communication-method",
                              "unix_socket", "--socket-path", socket, "--config-dir", speechd, "--log-dir", folder,
                              "--pid-file", os.path.join(folder, "speechd.pid")],
                             env=env, stdout=output, stderr=subprocess.STDOUT)
    if not wait_until(lambda: server.poll() is not None or os.path.exists(socket), 60) or server.poll() is not None:
        raise Failure(f"speech-dispatcher did not start: {tool(['tail', '-n', '5', output.name])}")
    # Orca asks pgrep for every other Orca of its user on the machine and
    # will not start beside one (another test's, or the user's own): for
    # this test's Orca, in a session of its own, there is none.
    bin_folder = os.path.join(folder, "bin")
    os.makedirs(bin_folder)
    with open(os.path.join(bin_folder, "pgrep"), "w") as f:
        f.write(f'#!/bin/sh\ncase " $* " in *" -x orca "*) exit 1;; esac\nexec {shutil.which("pgrep")} "$@"\n')
    os.chmod(os.path.join(bin_folder, "pgrep"), 0o755)
    orca = processes.start(["orca", "--user-prefs", prefs, "--debug-file", reader.debug],
                           env=dict(env, PATH=bin_folder + os.pathsep + env.get("PATH", os.defpath)),
                           stdout=output, stderr=subprocess.STDOUT)
    reader.orca = orca
    if not wait_until(lambda: orca.poll() is not None or reader.spoken(), 120) or orca.poll() is not None:
        raise Failure(f"Orca said nothing after its start (exit {orca.poll()}): "
                      f"{tool(['tail', '-n', '5', output.name])}")
    say(f"Orca running, it said {reader.spoken()}")
    return reader


# --- the day the program sees ---------------------------------------------------

def test_day():
    """The day the calendar run moves the program's clock to (TEST_DAY, as
    tools/on-day takes it: a date or phase0:P:BIRTH), or None."""
    return os.environ.get("TEST_DAY") or None


def program_command(program, clock=None):
    """The command that starts the program: under E2E_WRAPPER when given,
    and on the calendar run's day through tools/on-day --exec (the program
    keeps its process id). With `clock`, a file and a day, the program's
    clock is read from that file: it starts at noon of that day, and
    move_clock moves it while the program runs. The test itself stays on the
    real clock."""
    command = os.environ.get("E2E_WRAPPER", "").split() + [program]
    day = clock[1].isoformat() if clock else test_day()
    if day:
        command = [ON_DAY, "--exec"] + (["--clock", clock[0]] if clock else []) + [day] + command
    return command


def move_clock(clock, when):
    """Moves the clock of a program started with program_command(clock=...)
    to the local time `when` (a datetime), at once: its next reading of the
    clock has it."""
    path = clock[0]
    offset = math.ceil(time.mktime(when.timetuple()) - time.time())
    with open(path + ".new", "w") as f:
        f.write(f"{offset:+d}s\n")
    os.replace(path + ".new", path)


def program_today():
    """Today as the program sees it: the calendar run's day as tools/on-day
    works it out, or the real clock's."""
    day = test_day()
    if not day:
        return datetime.date.today()
    out = subprocess.run([ON_DAY, "--print", day], capture_output=True, text=True, timeout=20, check=True).stdout
    return datetime.date.fromisoformat(out.strip())


# --- what the program says of a day ---------------------------------------------

def percent(lived, period):
    """A rhythm in whole percent, signed: 100·sin(2π·lived/period), halves away from zero."""
    v = 100 * math.sin(2 * math.pi * (lived % period) / period)
    return int(math.copysign(math.floor(abs(v) + 0.5), v))


KINDS = ("", "要注意日", "二重の要注意日", "三重の要注意日")  # by how many rhythms are critical


def critical(lived):
    """The names of the rhythms critical on the day `lived` days after the
    birth date: those whose curve sin(2π·t/P) is at zero from the day's start
    up to the next day's, a zero kP/2 in [lived, lived + 1)."""
    return [r.name for r in RHYTHMS if -(-2 * lived // r.period) * r.period < 2 * lived + 2]


def rhythm_text(date, lived):
    """The sentence of a day `lived` days after the birth date: the chart's
    description and tooltip, "2014年3月15日：身体 -63%、感情 0%（要注意日）、知性 -69%":
    each critical rhythm's value with the day's kind, on a triple day once
    after the three values."""
    def signed(v):
        return f"+{v}%" if v > 0 else f"{v}%"
    marked = critical(lived)
    note = f"（{KINDS[len(marked)]}）"
    parts = []
    for i, rhythm in enumerate(RHYTHMS):
        noted = i == 2 if len(marked) == 3 else rhythm.name in marked
        parts.append(f"{rhythm.name} {signed(percent(lived, rhythm.period))}{note if noted else ''}")
    return f"{date.year}年{date.month}月{date.day}日：" + "、".join(parts)


# --- keys and windows (xdotool) ------------------------------------------------

class Desktop:
    """The X tools of one display: keys, windows, their properties."""

    def __init__(self, env):
        self.env = env

    def run(self, args, timeout=15):
        try:
            r = subprocess.run(args, env=self.env, capture_output=True, text=True, timeout=timeout,
                               stdin=subprocess.DEVNULL)
        except subprocess.TimeoutExpired:
            raise Failure(f"{' '.join(args)}: no answer within {timeout} s")
        return r

    def xdotool(self, *args):
        r = self.run(["xdotool", *args])
        if r.returncode != 0:
            raise Failure(f"xdotool {' '.join(args)}: exit {r.returncode}: {r.stderr.strip()}")
        return r.stdout

    def keys(self, *names, delay=60):
        self.xdotool("key", "--delay", str(delay), *names)

    def type(self, text, delay=60):
        self.xdotool("type", "--delay", str(delay), text)

    def fill(self, text):
        """Replaces the text of the focused field: select all, then type."""
        self.keys("ctrl+a")
        self.type(text)

    def focused(self):
        return self.run(["xdotool", "getwindowfocus"]).stdout.strip()

    def property(self, window, name):
        """A window's X property (the root window's for "root") as xprop
        prints it after "= " (or ": "), empty when the window has none."""
        r = self.run(["xprop", "-root", name] if window == "root" else ["xprop", "-id", window, name])
        out = r.stdout.strip()
        if r.returncode != 0 or "not found" in out or "no such atom" in out:
            return ""
        at = out.find(" = ")
        return (out[at + 3:] if at >= 0 else out.partition(":")[2]).strip()

    def windows(self, pid):
        """The program's visible windows: (id, title, (x, y, width, height)),
        the place from xwininfo (under a reparenting window manager xdotool
        counts the frame's offset twice)."""
        out = []
        for wid in self.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)]).stdout.split():
            title = self.run(["xdotool", "getwindowname", wid]).stdout.strip()
            g = {}
            for line in self.run(["xwininfo", "-id", wid]).stdout.splitlines():
                key, _, value = line.partition(":")
                try:
                    g[key.strip()] = int(value.strip().split()[0])
                except (ValueError, IndexError):
                    pass
            out.append(Window(wid, title, (g.get("Absolute upper-left X", 0), g.get("Absolute upper-left Y", 0),
                                           g.get("Width", 0), g.get("Height", 0))))
        return out

    def find(self, pid, title):
        """The program's visible window of this title, or None."""
        return next((w for w in self.windows(pid) if w.title == title), None)

    def titled(self, pid, title):
        """The id of a window of the program, shown or not, whose
        _NET_WM_NAME holds `title` (what a window list reads), or None."""
        for wid in self.run(["xdotool", "search", "--pid", str(pid)]).stdout.split():
            if title in self.run(["xprop", "-id", wid, "_NET_WM_NAME"]).stdout:
                return wid
        return None

    def describe(self, pid):
        ws = self.windows(pid)
        if not ws:
            return "  (no visible windows of the program)"
        return "\n".join(f'  window {w.id} "{w.title}" at {w.x},{w.y} {w.width}x{w.height}' for w in ws)

    def screen_size(self):
        for line in self.run(["xdpyinfo"]).stdout.splitlines():
            if "dimensions:" in line:
                w, h = line.split()[1].split("x")
                return int(w), int(h)
        raise Failure("xdpyinfo gives no screen size")

    def screenshot(self):
        """The whole screen as an Image (ImageMagick's import, read as PPM)."""
        data = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], env=self.env,
                              capture_output=True, timeout=30).stdout
        return Image.from_ppm(data)


class Window:
    def __init__(self, wid, title, geometry):
        self.id, self.title = wid, title
        self.x, self.y, self.width, self.height = geometry


def numbers(value):
    """The numbers of a CARDINAL or hint property ("1, 1, 20, 1"; "0x3, ...")."""
    out = []
    for part in value.split(","):
        try:
            out.append(int(part.strip(), 0))
        except ValueError:
            pass
    return out


def say(text):
    print("system: " + text, flush=True)


class Program:
    """The built program as a process, its output kept in files."""

    def __init__(self, processes, command, env, stderr=None, cwd=None):
        self.out = tempfile.TemporaryFile()
        self.err = stderr or tempfile.TemporaryFile()
        self.process = processes.start(command, env=env, stdout=self.out, stderr=self.err, cwd=cwd)
        self.pid = self.process.pid

    def alive(self):
        return self.process.poll() is None

    def output(self):
        text = ""
        for name, f in (("stdout", self.out), ("stderr", self.err)):
            f.seek(0)
            said = f.read().decode("utf-8", "replace").strip()
            if said:
                text += f"program {name}:\n{said}\n"
        return text

    def wait(self, timeout):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            return None


# --- screenshots and the chart in them -----------------------------------------

class Image:
    """An RGB picture: pixel(x, y) is 0xRRGGBB."""

    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, data

    @staticmethod
    def from_ppm(data):
        fields, at = [], 0
        while len(fields) < 4:  # P6, width, height, maximum
            while data[at:at + 1].isspace():
                at += 1
            if data[at:at + 1] == b"#":
                at = data.index(b"\n", at)
                continue
            end = at
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[at:end])
            at = end
        if fields[0] != b"P6" or fields[3] != b"255":
            raise Failure("the screenshot is not an 8-bit PPM")
        width, height = int(fields[1]), int(fields[2])
        return Image(width, height, data[at + 1:at + 1 + 3 * width * height])

    @staticmethod
    def read(path):
        """A picture file (PNG), without its alpha channel."""
        run = subprocess.run(["convert", path, "-alpha", "off", "-depth", "8", "ppm:-"], capture_output=True, timeout=60)
        if run.returncode != 0:
            raise Failure(f"convert does not read {path}: {run.stderr.decode('utf-8', 'replace')}")
        return Image.from_ppm(run.stdout)

    def valid(self, x, y):
        return 0 <= x < self.width and 0 <= y < self.height

    def pixel(self, x, y):
        i = 3 * (y * self.width + x)
        d = self.data
        return (d[i] << 16) | (d[i + 1] << 8) | d[i + 2]

    def row(self, y, left=0, right=None):
        """The pixels of row y from left to right (excluded)."""
        right = self.width if right is None else right
        d = self.data[3 * (y * self.width + left):3 * (y * self.width + right)]
        return [(r << 16) | (g << 8) | b for r, g, b in zip(d[0::3], d[1::3], d[2::3])]

    def count(self, colour):
        return sum(self.row(y).count(colour) for y in range(self.height))

    def __eq__(self, other):
        return isinstance(other, Image) and self.data == other.data

    def save(self, path):
        header = b"P6\n%d %d\n255\n" % (self.width, self.height)
        subprocess.run(["convert", "ppm:-", path], input=header + self.data, capture_output=True, timeout=30)


def rgb(r, g, b):
    return (r << 16) | (g << 8) | b


class Rhythm:
    def __init__(self, name, period, curve, legend):
        self.name, self.period, self.curve, self.legend = name, period, curve, legend


# In the order the chart draws them: physical, emotional, intellectual.
RHYTHMS = (Rhythm("身体", 23, rgb(0, 0, 128), rgb(0, 0, 255)),
           Rhythm("感情", 28, rgb(128, 0, 0), rgb(255, 0, 0)),
           Rhythm("知性", 33, rgb(0, 128, 0), rgb(0, 128, 0)))
CURVE_COLOURS = {r.curve for r in RHYTHMS}
BLACK, WHITE = 0, 0xffffff

TWIPS_PER_PIXEL = 15
LINE_TWIPS = 180
INTERIOR_WIDTH = 897    # the picture box 901 px wide, a 2-px sunken border each side
INTERIOR_HEIGHT = 165
SCALE_HEIGHT = INTERIOR_HEIGHT * TWIPS_PER_PIXEL  # twips
HYOJI_SU = 49           # days shown on a 1024-px screen
TEXT_TOP = 7 * LINE_TWIPS / TWIPS_PER_PIXEL       # the day strip and the month labels
TEXT_BOTTOM = 9 * LINE_TWIPS / TWIPS_PER_PIXEL
CLEARANCE = 4           # how far a checked point keeps from everything else drawn
SEARCH_RADIUS = 2       # how far from the computed point the curve's pixel may lie
MIN_CHECKED = 40        # checked points each curve must at least offer


def lround(x):
    """Rounding half away from zero, as C's lround."""
    return int(math.floor(x + 0.5)) if x >= 0 else -int(math.floor(-x + 0.5))


def height_on(lived, period, height):
    """Where a curve stands `lived` days after the birth date on a chart
    `height` twips high: sin(2π·lived/P) a quarter of the height above the
    axis (half the height) at the crest."""
    a = height / 4
    return 2 * a - a * math.sin(2 * math.pi * math.fmod(lived, period) / period)


def days_between(a, b):
    return (b - a).days


class ChartFrame:
    """Where the chart's white interior lies on the screen, and its ticks
    (interior pixels, logical)."""

    def __init__(self):
        self.left = self.top = self.axis_row = self.width = self.height = 0
        self.tick1 = self.interval = 0.0
        self.ticks_seen = 0

    def __str__(self):
        return (f"interior at {self.left},{self.top} ({self.width} x {self.height}), axis at row {self.axis_row}, "
                f"{self.ticks_seen} ticks seen")


def curve_points(f, total, period):
    """Where the curve of `period` must pass every quarter of a day across
    the chart: (days after the displayed date, x, y) in interior pixels."""
    out, d = [], -1.0
    while f.tick1 + d * f.interval <= INTERIOR_WIDTH:
        out.append((d, f.tick1 + d * f.interval, height_on(total + d, period, SCALE_HEIGHT) / TWIPS_PER_PIXEL))
        d += 0.25
    return out


def checkable_points(f, total, which):
    """The points of curve `which` clear of the axis, the text lines, the
    chart's edges and the other two curves, so that the pixel found near
    each can only be this curve's."""
    axis = SCALE_HEIGHT / 2 / TWIPS_PER_PIXEL
    out = []
    for d, x, y in curve_points(f, total, RHYTHMS[which].period):
        if x < SEARCH_RADIUS or x > INTERIOR_WIDTH - 1 - SEARCH_RADIUS:
            continue
        if abs(y - axis) < CLEARANCE:
            continue
        if TEXT_TOP - CLEARANCE < y < TEXT_BOTTOM + CLEARANCE:
            continue
        clear = True
        for o in range(3):
            if o == which or not clear:
                continue
            dx = -CLEARANCE
            while dx <= CLEARANCE and clear:
                oy = height_on(total + d + dx / f.interval, RHYTHMS[o].period, SCALE_HEIGHT) / TWIPS_PER_PIXEL
                if math.hypot(dx, oy - y) < CLEARANCE:
                    clear = False
                dx += 0.25
        if clear:
            out.append((d, x, y))
    return out


def device(logical, scale):
    """`logical` pixels in whole device pixels at `scale`, at least one: a
    one-pixel line stays one device pixel at any scale."""
    return max(1, lround(logical * scale))


def find_ticks(img, f, scale):
    """The day ticks: one-pixel black columns just above the axis (a curve
    crossing the axis on a tick may hide one). From those seen, the spacing
    and the place of tick 1; every tick seen on that grid, tick 1 one
    interval from the left edge, hyoji_su + 1 intervals across. Gives why
    not, or None."""
    row = img.row(f.axis_row - device(1, scale), f.left, f.left + f.width)
    cols, x = [], 0
    while x < f.width:
        if row[x] != BLACK:
            x += 1
            continue
        end = x
        while end < f.width and row[end] == BLACK:
            end += 1
        cols.append((x + end) / 2.0 / scale)
        x = end
    f.ticks_seen = len(cols)
    if len(cols) < HYOJI_SU // 2:
        return f"only {len(cols)} day ticks above the axis"
    # A pixel either way: a logical one, or a device one where that is more
    # (a tick drawn at a fractional device column lands on a whole one).
    slack = max(1.0, 1.0 / scale)
    # Most neighbours seen are one interval apart, each within a pixel of
    # it: their median is, and so is the mean of those near the median
    # (whole device pixels that alternate around a fractional interval
    # average out to it).
    gaps = sorted(cols[k] - cols[k - 1] for k in range(1, len(cols)))
    median = gaps[len(gaps) // 2]
    near = [g for g in gaps if abs(g - median) <= slack]
    steps = lround((cols[-1] - cols[0]) / (sum(near) / len(near)))
    f.interval = (cols[-1] - cols[0]) / max(1, steps)
    first = lround(cols[0] / f.interval)
    f.tick1 = cols[0] - (first - 1) * f.interval
    seen = f"{len(cols)} ticks seen, {f.interval:g} px apart, tick 1 at {f.tick1:g} px"
    for c in cols:
        on_grid = f.tick1 + lround((c - f.tick1) / f.interval) * f.interval
        if abs(c - on_grid) > slack:
            return f"{seen}: a tick at {c:g} px is off the grid"
    if abs(f.tick1 - f.interval) > slack or lround(f.width / scale / f.interval) != HYOJI_SU + 1:
        return f"{seen}: not {HYOJI_SU + 1} equal intervals across the chart"
    return None


def locate_chart(img, area, scale):
    """The chart interior inside `area` (x, y, width, height: the main
    window): (ChartFrame, None) or (None, why). The axis is the row with the
    most pure black pixels; the curves cross it, so its extent is the
    longest run of black-or-curve-coloured pixels in that row. The interior
    starts where the axis starts; top and bottom are found by walking from
    the axis to the border, over white and curve pixels only."""
    left, top = max(0, area[0]), max(0, area[1])
    right = min(img.width, area[0] + area[2]) - 1
    bottom = min(img.height, area[1] + area[3]) - 1
    rows = {y: img.row(y, left, right + 1) for y in range(top, bottom + 1)}
    black_in = [rows[y].count(BLACK) for y in range(top, bottom + 1)]
    # The axis is one pixel thick: a black row between two mostly non-black
    # ones (the frame's dark edge is thicker at a scale above 1).
    best_row, best_count = -1, 0
    for i in range(1, len(black_in) - 1):
        count = black_in[i]
        thin = black_in[i - 1] < count // 2 and black_in[i + 1] < count // 2
        if thin and count > best_count:
            best_count, best_row = count, top + i
    interior_width, interior_height = INTERIOR_WIDTH * scale, INTERIOR_HEIGHT * scale
    # Each edge of the interior lands on a device pixel: at a whole scale
    # the size is off by at most one, at a fractional one each of its two
    # edges may be rounded apart by up to a pixel.
    slack = 1 if float(scale).is_integer() else 2
    if best_row < 0 or best_count < interior_width // 2:
        return None, f"no axis: the blackest row of the window has {best_count} black pixels"
    axis = rows[best_row]
    above = img.row(best_row - device(5, scale), left, right + 1)

    # A curve at phase 0 covers the axis's first (or last) pixel: the run
    # starts and ends on a curve's colour as well as on black.
    def on_axis(x):
        return axis[x - left] == BLACK or axis[x - left] in CURVE_COLOURS

    run_start, run_len, run_black = -1, 0, 0
    x = left
    while x <= right:
        if not on_axis(x):
            x += 1
            continue
        end, black = x, 0
        while end <= right and on_axis(end):
            black += axis[end - left] == BLACK
            end += 1
        # The frame's dark inner edge can touch the axis at both ends: it
        # goes on above the axis, where the chart's interior does not.
        while x < end and above[x - left] == BLACK:
            x += 1
        while end > x and above[end - 1 - left] == BLACK:
            end -= 1
        if end - x > run_len:
            run_start, run_len, run_black = x, end - x, black
        x = max(end, x + 1)
    f = ChartFrame()
    f.left, f.width, f.axis_row = run_start, run_len, best_row
    if abs(run_len - interior_width) > slack or run_black < run_len * 9 // 10:
        return None, (f"axis row y={best_row} runs from x={run_start} for {run_len} px ({run_black} black), "
                      f"expected {interior_width}±{slack} px")

    def inside(y):
        c = img.pixel(f.left + 3, y)  # away from the ticks
        return c == WHITE or c in CURVE_COLOURS

    y = f.axis_row - 3
    while y > top and inside(y):
        y -= 1
    f.top = y + 1
    y = f.top + int(TEXT_BOTTOM * scale) + 6
    while y < bottom and inside(y):
        y += 1
    f.height = y - f.top
    offset = f.axis_row - f.top
    if offset < 81 * scale or offset > 84 * scale or abs(f.height - interior_height) > slack:
        return None, (f"interior at x={f.left} top={f.top} height={f.height} (expected {interior_height}), "
                      f"axis {offset} px below the top (expected about {82 * scale})")
    why = find_ticks(img, f, scale)
    return (None, why) if why else (f, None)


class CurveCheck:
    def __init__(self):
        self.checked = self.matched = 0
        self.misses = []


def check_curves(img, f, total, scale):
    """The screenshot against the curves for `total` days lived, curve by
    curve: each checkable point needs a pixel of exactly its curve's colour
    within the search radius."""
    out = []
    for k, rhythm in enumerate(RHYTHMS):
        c = CurveCheck()
        for d, x, y in checkable_points(f, total, k):
            c.checked += 1
            cx, cy = f.left + math.floor(x * scale), f.top + math.floor(y * scale)
            seen = {img.pixel(px, py) for py in range(cy - SEARCH_RADIUS, cy + SEARCH_RADIUS + 1)
                    for px in range(cx - SEARCH_RADIUS, cx + SEARCH_RADIUS + 1) if img.valid(px, py)}
            if rhythm.curve in seen:
                c.matched += 1
            elif len(c.misses) < 6:
                c.misses.append(f"{d:g} days after the displayed date, at interior ({x:g}, {y:g}), colours nearby: "
                                + " ".join(f"#{s:06x}" for s in sorted(seen)))
        out.append(c)
    return out


def all_match(checks):
    return all(c.checked >= MIN_CHECKED and c.matched == c.checked for c in checks)


def describe(checks):
    lines = []
    for rhythm, c in zip(RHYTHMS, checks):
        lines.append(f"    {rhythm.name} ({rhythm.period} days): {c.matched} of {c.checked} points found in "
                     f"#{rhythm.curve:06x}")
        lines += ["      missing " + m for m in c.misses]
    return "\n".join(lines)


def stale_fits(checks, total, before):
    """Whether the curves of `before` days still fit a screen showing
    `total`: fewer than max(3, a quarter) of their points missing where the
    phases differ. None when every phase is the same."""
    checked = missed = 0
    for rhythm, c in zip(RHYTHMS, checks):
        if (total - before) % rhythm.period == 0:
            continue  # same phase, same curve
        checked += c.checked
        missed += c.checked - c.matched
    if checked == 0:
        return None
    return missed < max(3, checked // 4), missed, checked


def thick_axis_columns(img, f, scale):
    """The axis in the columns midway between ticks: (how many show a black
    line more than one device pixel thick, columns looked at)."""
    thick = columns = 0
    for i in range(1, HYOJI_SU):
        x = f.left + int((f.tick1 + (i - 0.5) * f.interval) * scale)
        # Above the axis up to the ticks' reach, below it up to the day strip.
        black = sum(img.pixel(x, y) == BLACK for y in range(f.axis_row - device(3, scale), f.axis_row + device(1, scale) + 1))
        columns += 1
        thick += black > 1  # none where a curve crosses the axis there
    return thick, columns


def legend_in_order(img, f, scale):
    """The legend under the chart: each rhythm's label in its own colour, in
    the order the curves are drawn (身体, 感情, 知性) from left to right.
    Gives why not, or None."""
    top, bottom = f.top + f.height + device(4, scale), min(f.top + f.height + device(40, scale), img.height - 1)
    middles, said = [], ""
    for rhythm in RHYTHMS:
        total = count = 0
        for y in range(top, bottom + 1):
            for x, c in enumerate(img.row(y, f.left, f.left + f.width)):
                if c == rhythm.legend:
                    total += x + f.left
                    count += 1
        said += f"{rhythm.name} in #{rhythm.legend:06x}: {count} pixels"
        if count < 20:
            return said + ", too few"
        middles.append(total / count)
        said += f" in the middle at x = {middles[-1]:g}; "
    if not middles[0] < middles[1] < middles[2]:
        return said + "not from left to right in the order of the curves"
    say("  legend: " + said)
    return None


# --- a Wayland client's keyboard, from its protocol log ------------------------

class KeyboardLog:
    """What a Wayland client's protocol log (WAYLAND_DEBUG=client, written to
    a file) says of its keyboard: which surface has it, how many popups were
    shown, and the recent lines on the keyboard and the windows."""

    def __init__(self, path):
        self.path, self.read_at, self.pending = path, 0, b""
        self.focus, self.other, self.popups, self.recent = "", "", 0, []

    def read(self):
        try:
            with open(self.path, "rb") as f:
                f.seek(self.read_at)
                self.pending += f.read()
                self.read_at = f.tell()
        except OSError:
            return
        while b"\n" in self.pending:
            line, self.pending = self.pending.split(b"\n", 1)
            self.line(line.decode("utf-8", "replace"))

    def line(self, line):
        if not re.match(r"^\[\s*[0-9.]+\]", line):
            self.other += line + "\n"
            return
        if not re.search(r"wl_keyboard|xdg_toplevel|xdg_popup|xdg_surface[@#][0-9]+\.configure", line):
            return
        self.recent = (self.recent + [line])[-40:]
        if " -> " in line:
            return  # a request, not an event
        if re.match(r"^\[[^]]*\] (\{[^}]*\} )?xdg_popup[@#][0-9]+\.configure\(", line):
            self.popups += 1  # not one the client discarded
        m = re.search(r"wl_keyboard[@#][0-9]+\.enter\([0-9]+, wl_surface[@#]([0-9]+)", line)
        if m:
            self.focus = "wl_surface@" + m.group(1)
        elif re.search(r"wl_keyboard[@#][0-9]+\.leave\(", line):
            self.focus = ""

    def describe(self):
        return "\n".join("    " + line for line in self.recent) or "    (nothing on the keyboard or the windows)"


def reader(stream):
    """A thread that keeps what `stream` says; returns a function giving all so far."""
    said = []

    def pump():
        for chunk in iter(lambda: stream.read1(65536), b""):
            said.append(chunk)

    threading.Thread(target=pump, daemon=True).start()
    return lambda: b"".join(said).decode("utf-8", "replace")
