#!/usr/bin/python3
"""The built program on a desktop, driven only by keys, the way a user would.

    test_desktop.py PROGRAM ARTEFACT_DIR x11 [--scale N] [--wm openbox|xfwm4]
    test_desktop.py PROGRAM ARTEFACT_DIR wayland native|xwayland
    test_desktop.py PROGRAM ARTEFACT_DIR x11 --midnight

In an Xvfb display of its own: the menu → the birth-date dialog → 1990-05-12
→ Enter (today's chart); the main window's date fields → 2014-03-15 → Enter
(再表示); the chart walked with its keys and the wheel; Ctrl+X from a date
field. What the program drew is read back from screenshots: the ticks found
in them, and each curve, in its rhythm's colour, where the rhythm of each day
since the birth date puts it, every quarter of a day across the chart.

With no window manager the keyboard focus is handed to each window. Under a
window manager (--wm, which also starts a D-Bus session for xfwm4's settings)
the run also checks each window's place and outer width with its frame, the
hints, a minimised main window coming back, the focus after an error box, and
the help window and the dialog destroyed from outside. In a Wayland session
(weston drawn into the display, with or without XWayland) the program chooses
its platform itself: birth date, chart, Ctrl+X.

--midnight runs the program on a clock of its own (tools/on-day --clock),
which stands on 2027-01-05 when the program starts and is moved to
2027-01-06 00:00:07 once today's chart is drawn: Home on the chart then
draws the chart of the day it has become, while the birth-date dialog still
takes the start-up day for today (2027-01-06 is refused as a day to come).

--scale N starts the program with QT_SCALE_FACTOR=N on a screen N times as
large (N may be fractional, and below 1): every position N times as far,
every line still one device pixel thick, and the rest of the window (the
legend, the sentence, the date fields and 再表示) drawn in its place. A
factor below 1 on Qt 6.4, whose painter draws nothing below a ratio of 1,
is refused instead: exit code 2 and one line naming QT_SCALE_FACTOR, no
window shown. FONT_CASE names the font configuration a run has (for the
screenshots' names); E2E_WRAPPER and E2E_SLOW, see driver.py; TEST_DAY, the
calendar run's day.
"""

import argparse
import ctypes
import datetime
import math
import os
import subprocess
import sys
import tempfile

import driver
from driver import (DIALOG_TITLE, MAIN_TITLE, SLOW, Desktop, Failure, KeyboardLog, Processes, Program,
                    all_match, check_curves, days_between, describe, legend_in_order, locate_chart, numbers,
                    program_command, program_today, say, stale_fits, thick_axis_columns, wait_until)

BIRTH = datetime.date(1990, 5, 12)
SHOWN = datetime.date(2014, 3, 15)
# The --midnight run's start-up day, and when its clock is moved to.
STARTED = datetime.date(2027, 1, 5)
PAST_MIDNIGHT = datetime.datetime(2027, 1, 6, 0, 0, 7)

# Where the load puts the main window's controls in its client area, in
# twips (left, top, width, height), and the chart's box beside them: the
# date fields and 再表示 on one row, the sentence after the legend.
CHART_BOX = (120, 240)
BORDER = 2  # the chart box's sunken border, in logical pixels
CONTROLS = (("the year field", (1680, 3600, 975, 300)), ("the month field", (3360, 3600, 975, 300)),
            ("the day field", (5040, 3600, 975, 300)), ("再表示", (6670, 3600, 1095, 375)),
            ("the sentence", (5670, 3000, 1500, 375)))


def qt_version():
    """The version of the Qt the program runs with, as its core library
    says it (qVersion(), a C function): (major, minor)."""
    core = ctypes.CDLL("libQt6Core.so.6")
    core.qVersion.restype = ctypes.c_char_p
    return tuple(int(part) for part in core.qVersion().decode().split(".")[:2])


def paints_below_one():
    """Whether that Qt draws a window at a factor below 1: Qt 6.4's painter
    takes every device's pixel ratio as at least 1 (qpainter.cpp,
    effectiveDevicePixelRatio), 6.8's does not."""
    return qt_version() != (6, 4)


class Scenario:
    def __init__(self, options, processes, display, home):
        self.o = options
        self.scale = options.scale
        self.wm = options.wm
        self.processes = processes
        self.display = display
        self.home = home
        self.desktop = Desktop(driver.x_env(display))
        self.total = days_between(BIRTH, SHOWN)
        self.clock = (os.path.join(home, "clock"), STARTED) if options.midnight else None
        self.total_today = days_between(BIRTH, STARTED if self.clock else program_today())
        self.program = None
        self.main = None
        self.shot = None
        self.frame = None

    # --- artefacts and failures ---------------------------------------------

    def artefact(self, name):
        """Screenshots of a scaled run carry the scale in their names, those
        of a run with fonts of its own (FONT_CASE) their name, of a run under
        a window manager or Wayland that."""
        stem = name[:-4]
        if self.scale != 1:
            stem += f"_scale{self.scale:g}"
        if os.environ.get("FONT_CASE"):
            stem += "_fonts-" + os.environ["FONT_CASE"]
        for desktop in (self.wm, self.o.session):
            if desktop:
                stem += "_" + desktop
        if self.o.midnight:
            stem += "_midnight"
        return os.path.join(self.o.artefacts, stem + ".png")

    def save(self, img, name):
        path = self.artefact(name)
        img.save(path)
        say("  screenshot saved: " + path)

    def alive(self):
        return self.program is not None and self.program.alive()

    # --- windows and keys ----------------------------------------------------

    def wait_for_window(self, title):
        found = wait_until(lambda: not self.alive() or self.desktop.find(self.program.pid, title), 20 * SLOW)
        if not self.alive():
            raise Failure(f'the program ended while waiting for the window "{title}"')
        if not found:
            raise Failure(f'no visible window "{title}" within {20 * SLOW} s; visible windows:\n'
                          + self.desktop.describe(self.program.pid))
        return found

    def focus(self, w):
        """The keyboard focus on `w`: handed over where nothing else does it;
        under a window manager, which is to focus the window itself, awaited."""
        if self.wm:
            if not wait_until(lambda: self.desktop.focused() == w.id, 10 * SLOW):
                raise Failure(f'{self.wm} did not give the keyboard focus to "{w.title}" ({w.id}) within 10 s; '
                              f"it is on {self.desktop.focused()}")
            return
        self.desktop.xdotool("windowfocus", "--sync", w.id)
        if self.desktop.focused() != w.id:
            raise Failure(f'could not give the keyboard focus to "{w.title}" ({w.id}); it is on '
                          + self.desktop.focused())

    def open_from_menu(self, key):
        """Alt+F, and the item's key once the menu (a window of its own) is up."""
        self.desktop.keys("alt+f")
        up = wait_until(lambda: not self.alive() or any(w.id != self.main.id
                                                        for w in self.desktop.windows(self.program.pid)),
                        10 * SLOW, 0.1)
        if not up or not self.alive():
            raise Failure(f"no menu came up for Alt+F within {10 * SLOW} s; visible windows:\n"
                          + self.desktop.describe(self.program.pid))
        self.desktop.keys(key)

    def frame_extents(self, wid):
        v = numbers(self.desktop.property(wid, "_NET_FRAME_EXTENTS"))
        return tuple(v) if len(v) == 4 else None  # left, right, top, bottom

    def wait_for_place(self, title, outer_width=None):
        """Waits until `title` is centred on the screen with its frame (once
        a window manager has framed it), its outer width `outer_width` when
        given. Centred in logical pixels: the space on either side may differ
        by one logical pixel whenever what is left over is odd."""
        sw, sh = self.desktop.screen_size()
        seen = {}

        def placed():
            w = self.desktop.find(self.program.pid, title)
            if not w:
                return False
            frame = self.frame_extents(w.id) if self.wm else (0, 0, 0, 0)
            if frame is None:
                return False  # not framed yet
            left, right, top, bottom = frame
            ox, oy, ow, oh = w.x - left, w.y - top, w.width + left + right, w.height + top + bottom
            seen.update(w=w, text=f"client {w.x},{w.y} {w.width}x{w.height}, frame (left, right, top, bottom) "
                                  f"{frame}, outer {ox},{oy} {ow}x{oh}")
            dx = ox - (sw - (ox + ow))
            dy = oy - (sh - (oy + oh))
            slack = max(1, math.ceil(self.scale))
            return abs(dx) <= slack and abs(dy) <= slack and (outer_width is None or ow == outer_width)

        if not wait_until(placed, 15 * SLOW):
            wanted = f", {outer_width} px wide with it" if outer_width is not None else ""
            raise Failure(f'expected "{title}" centred with its frame{wanted}; seen: {seen.get("text")}')
        say(f'  "{title}": {seen["text"]}')
        return seen["w"]

    def check_hints(self, w, in_task_bar):
        """What the window asks of the window manager, and what that grants."""
        hints = self.desktop.property(w.id, "_MOTIF_WM_HINTS")
        motif = numbers(hints)
        functions, every, minimise, maximise = 1, 1, 8, 16
        if len(motif) < 2 or not motif[0] & functions or motif[1] & (every | minimise | maximise):
            raise Failure(f'"{w.title}" does not ask for no minimise and no maximise in _MOTIF_WM_HINTS: {hints}')
        state = self.desktop.property(w.id, "_NET_WM_STATE")
        if ("_NET_WM_STATE_SKIP_TASKBAR" not in state) == (not in_task_bar):
            raise Failure(f'"{w.title}" is {"kept out of" if in_task_bar else "listed in"} the task bar: '
                          f"_NET_WM_STATE = {state}")
        allowed = self.desktop.property(w.id, "_NET_WM_ALLOWED_ACTIONS")
        say(f'  "{w.title}": _MOTIF_WM_HINTS {hints}; {self.wm} allows: {allowed}')
        # A window of fixed size cannot be maximised either.
        if not in_task_bar and "MAXIMIZE" in allowed:
            raise Failure(f"{self.wm} lets the main window be maximised: {allowed}")

    def close_error_box(self, title, owner):
        """Closes the error box with Enter once the window manager has focused
        it; the window manager must then give `owner` the focus back."""
        box = self.wait_for_window(title)
        self.focus(box)
        self.desktop.keys("Return")
        if not wait_until(lambda: not self.desktop.find(self.program.pid, title), 10 * SLOW):
            raise Failure(f"the error box {title} is still open")
        self.focus(owner)

    def minimise_and_return(self):
        """Minimises the main window from outside; it must come back by itself."""
        spy = self.processes.start(["xprop", "-spy", "-id", self.main.id, "WM_STATE"], env=self.desktop.env,
                                   stdout=subprocess.PIPE)
        spied = driver.reader(spy.stdout)
        wait_until(spied, 5)
        say("minimising the main window (xdotool windowminimize)")
        self.desktop.run(["xdotool", "windowminimize", self.main.id])
        back = wait_until(lambda: "Iconic" in spied()
                          and "Normal" in self.desktop.run(["xprop", "-id", self.main.id, "WM_STATE"]).stdout
                          and self.desktop.find(self.program.pid, MAIN_TITLE), 10 * SLOW)
        spy.terminate()
        if "Iconic" not in spied():
            say(f"({self.wm} did not minimise the window)")
            return
        if not back:
            raise Failure("the main window stayed minimised; its states:\n" + spied())
        say("the main window was minimised and came back at once")

    def destroy_window(self, title):
        """Destroys a modal window's X window from outside: it ends as its
        close box would, and the main window takes the focus again."""
        w = self.wait_for_window(title)
        say(f'destroying "{title}" from outside (xdotool windowclose)')
        self.desktop.run(["xdotool", "windowclose", w.id])
        if not wait_until(lambda: not self.alive() or not self.desktop.find(self.program.pid, title), 10 * SLOW) \
                or not self.alive():
            raise Failure(f'"{title}" did not end after its window was destroyed')
        self.focus(self.main)

    # --- the chart on the screen ----------------------------------------------

    def wait_for_chart(self, total, area):
        """Screenshots until the chart for `total` days lived is found in
        `area` with every curve where it belongs."""
        last = {}

        def drawn():
            if not self.alive():
                return True
            last.clear()
            img = self.desktop.screenshot()
            frame, why = locate_chart(img, area, self.scale)
            last["why"] = why
            if not frame:
                return False
            checks = check_curves(img, frame, total, self.scale)
            last["checks"] = checks
            self.shot, self.frame = img, frame
            return all_match(checks)

        ok = wait_until(drawn, 15 * SLOW, 0.3)
        if not self.alive():
            raise Failure("the program ended while waiting for the chart")
        if not ok:
            what = f"the chart for total = {total} days did not appear within {15 * SLOW} s"
            if last.get("why"):
                what += "\n  chart not found: " + last["why"]
            if last.get("checks"):
                what += "\n  curves compared with the expected ones:\n" + describe(last["checks"])
            raise Failure(what)

    def settled(self, before, timeout):
        """Waits until the screen differs from `before` and then holds still;
        the last screenshot."""
        last = {"img": None}

        def still():
            img = self.desktop.screenshot()
            done = img != before and img == last["img"]
            last["img"] = img
            return done

        wait_until(still, timeout, 0.3)
        return last["img"]

    # --- the scenarios, in the order a user meets them ------------------------

    def start(self, env):
        say("starting " + self.o.program)
        self.program = Program(self.processes, program_command(self.o.program, self.clock), env)

    def scaled_env(self):
        env = dict(self.desktop.env)
        if self.scale != 1:
            env["QT_SCALE_FACTOR"] = f"{self.scale:g}"
        return env

    def start_x11(self):
        self.start(self.scaled_env())
        self.main = self.wait_for_window(MAIN_TITLE)
        say(f"main window {self.main.id} shown")
        sw, _ = self.desktop.screen_size()
        self.main = self.wait_for_place(MAIN_TITLE, sw - driver.lround(1440 // driver.TWIPS_PER_PIXEL * self.scale))
        if self.wm:
            self.check_hints(self.main, False)
            self.minimise_and_return()

    def type_birth_date(self):
        """1990 / 5 / 12 into the birth-date dialog, from its year field, and Enter."""
        for n, text in enumerate(("1990", "5", "12")):
            if n:
                self.desktop.keys("Tab")
            self.desktop.fill(text)
        self.desktop.keys("Return")

    def enter_birth_date(self):
        self.focus(self.main)
        say("opening ﾌｧｲﾙ(&F) → 生年月日の入力(&S) with Alt+F, S")
        self.open_from_menu("s")
        dialog = self.wait_for_window(DIALOG_TITLE)
        say(f"dialog {dialog.id} shown")
        if self.wm:
            dialog = self.wait_for_place(DIALOG_TITLE)
            self.check_hints(dialog, True)
        self.focus(dialog)
        self.desktop.keys("Tab", "Tab")  # the focus starts on OK: OK → ｷｬﾝｾﾙ → year
        if self.wm:
            # A refused year: once the error box is closed, the window manager
            # gives the dialog the focus back and the keys go to the year again.
            say("typing 1899 (refused)")
            self.desktop.fill("1899")
            self.desktop.keys("Return")
            self.close_error_box("入力年エラー", dialog)
        say("typing 1990 / 5 / 12")
        self.type_birth_date()
        closed = wait_until(lambda: not self.alive() or not self.desktop.find(self.program.pid, DIALOG_TITLE),
                            20 * SLOW)
        if not self.alive():
            raise Failure("the program ended after Enter in the dialog")
        if not closed:
            raise Failure("the dialog is still open 20 s after Enter; visible windows:\n"
                          + self.desktop.describe(self.program.pid))
        say(f"dialog closed; waiting for today's chart ({self.total_today} days)")
        self.wait_for_chart(self.total_today, self.area())
        self.save(self.shot, "e2e_today.png")
        say(f"  chart {self.frame}")

    def area(self):
        return (self.main.x, self.main.y, self.main.width, self.main.height)

    def redisplay(self):
        # With no window manager the focus went back to the root window when
        # the dialog closed; the main window gets it again. Inside it the
        # focus is still on the chart, so one Tab reaches the year field.
        self.focus(self.main)
        say("typing 2014 / 3 / 15 into the date fields and pressing Enter")
        self.desktop.keys("Tab")
        self.desktop.fill("2014")
        self.desktop.keys("Tab")
        if self.wm:
            say("typing month 13 (refused)")  # the keys go to the month field again afterwards
            self.desktop.fill("13")
            self.desktop.keys("Return")
            self.close_error_box("指定エラー", self.main)
        self.desktop.fill("3")
        self.desktop.keys("Tab")
        self.desktop.fill("15")
        self.desktop.keys("Return")
        self.wait_for_chart(self.total, self.area())
        self.shot = self.settled(None, 5 * SLOW)  # the rest of the window repainted
        self.save(self.shot, "e2e_redisplay_2014-03-15.png")
        say(f"  chart {self.frame}")
        checks = check_curves(self.shot, self.frame, self.total, self.scale)
        if not all_match(checks):
            raise Failure("the chart changed after it was seen:\n" + describe(checks))
        say(f"  curves for {self.total} days match:\n" + describe(checks))
        thick, columns = thick_axis_columns(self.shot, self.frame, self.scale)
        if thick:
            raise Failure(f"{thick} of {columns} axis columns are not exactly one device pixel thick")
        say(f"  the axis is one device pixel thick in all {columns} columns between ticks")
        why = legend_in_order(self.shot, self.frame, self.scale)
        if why:
            raise Failure("the legend: " + why)
        self.check_controls_drawn()
        # The picture must be the redisplayed one and not still today's chart.
        stale = check_curves(self.shot, self.frame, self.total_today, self.scale)
        fits = stale_fits(stale, self.total, self.total_today)
        if fits is None:
            say("(today's curves coincide with those of 2014-03-15; the redisplay cannot be told apart by them)")
        elif fits[0]:
            raise Failure(f"today's curves still fit the screen: only {fits[1]} of {fits[2]} of their points "
                          "are missing\n" + describe(stale))
        else:
            say(f"  today's curves ({self.total_today} days) no longer fit: {fits[1]} of {fits[2]} points missing")

    def check_controls_drawn(self):
        """The date fields, 再表示 and the sentence drawn where the load
        puts them, found from the chart's interior: each place holds text
        on its background, and not the black of a window left unpainted
        (Qt 6.4 below a factor of 1 draws the chart's top and nothing of
        these)."""
        twips = driver.TWIPS_PER_PIXEL
        # The client area's origin, in device pixels, from the interior's.
        ox = self.frame.left - (CHART_BOX[0] / twips + BORDER) * self.scale
        oy = self.frame.top - (CHART_BOX[1] / twips + BORDER) * self.scale
        for name, (left, top, width, height) in CONTROLS:
            x0, y0 = driver.lround(ox + left / twips * self.scale), driver.lround(oy + top / twips * self.scale)
            x1 = driver.lround(ox + (left + width) / twips * self.scale)
            y1 = driver.lround(oy + (top + height) / twips * self.scale)
            # Inside its border: the frame's rings are kept out.
            inset = driver.device(2, self.scale)
            pixels = [c for y in range(y0 + inset, y1 - inset) for c in self.shot.row(y, x0 + inset, x1 - inset)]
            colours = {}
            for c in pixels:
                colours[c] = colours.get(c, 0) + 1
            background, most = max(colours.items(), key=lambda kv: kv[1]) if colours else (None, 0)
            text = len(pixels) - most
            said = (f"{name} at ({x0}, {y0})–({x1}, {y1}): {len(pixels)} pixels, the most #{background or 0:06x} "
                    f"({most}), {text} others")
            if not pixels or colours.get(driver.BLACK, 0) > len(pixels) // 2 or text < 5:
                raise Failure(f"{said}: not drawn (no text on a background there, or the black of a window left "
                              "unpainted)")
            say("  " + said)

    def refused_below_one(self):
        """A factor below 1 where Qt does not draw below 1: exit code 2 and
        one line naming QT_SCALE_FACTOR, and no window ever shown."""
        self.start(self.scaled_env())
        shown = []

        def ended():
            if self.desktop.find(self.program.pid, MAIN_TITLE):
                shown.append(True)
            return not self.alive()

        if not wait_until(ended, 20 * SLOW, 0.05):
            raise Failure(f"the program still runs {20 * SLOW} s after it started at QT_SCALE_FACTOR={self.scale:g}")
        code = self.program.process.returncode
        self.program.err.seek(0)
        lines = self.program.err.read().decode("utf-8", "replace").splitlines()
        lines = [line for line in lines if not line.startswith("Fontconfig ")]
        if shown:
            raise Failure("a window was shown before the refusal")
        if code != 2 or len(lines) != 1 or f"（QT_SCALE_FACTOR={self.scale:g}）" not in lines[0]:
            raise Failure(f"expected exit code 2 and one line naming QT_SCALE_FACTOR={self.scale:g}; "
                          f"exit code {code}, lines: {lines}")
        say(f"refused with exit code 2: {lines[0]}")

    def destroy_from_outside(self):
        say("opening ﾌｧｲﾙ(&F) → 操作説明(&T)")
        self.open_from_menu("t")
        self.wait_for_window("操作説明")
        help_window = self.wait_for_place("操作説明")
        self.check_hints(help_window, True)
        self.save(self.desktop.screenshot(), "e2e_help.png")
        self.destroy_window("操作説明")
        say("opening the birth-date dialog again")
        self.open_from_menu("s")
        self.destroy_window(DIALOG_TITLE)
        # As its Cancel: the chart is still the one for 2014-03-15.
        self.wait_for_chart(self.total, self.area())
        self.save(self.shot, "e2e_after_windowclose.png")

    def walk_the_chart(self):
        """From the chart of 2014-03-15 with the focus in the day field: back
        to the chart with Shift+Tab, then each key or wheel turn over it
        draws the chart of its day where the chart was found, and the curves
        of the step before no longer fit."""
        self.desktop.keys("shift+Tab", "shift+Tab", "shift+Tab")
        # The pointer rests low on the chart, under the curves, and leaves it
        # after each turn, so that no tooltip covers them.
        over = ["mousemove", "--sync", str(self.frame.left + self.frame.width // 2),
                str(self.frame.top + self.frame.height - 3)]
        away = ["mousemove", "--sync", "0", "0"]
        t, n = self.total, driver.HYOJI_SU

        def critical_day(total, step):  # the nearest one on or back
            total += step
            while not driver.critical(total):
                total += step
            return total
        if not driver.critical(t):  # Ctrl+← comes back to it: 2014-03-15 is critical (感情)
            raise Failure(f"the walk starts on a critical day: {t} days lived is none")
        moves = (
            ("→: a day on", ["key", "Right"], t + 1),
            ("Page Down: a chart's days on", ["key", "Next"], t + 1 + n),
            ("←: a day back", ["key", "Left"], t + n),
            ("Page Up: a chart's days back", ["key", "Prior"], t),
            ("Ctrl+→: the next critical day", ["key", "ctrl+Right"], critical_day(t, 1)),
            ("Ctrl+←: the critical day before", ["key", "ctrl+Left"], critical_day(critical_day(t, 1), -1)),
            ("the wheel down a notch (click 5): a day on", over + ["click", "5"] + away, t + 1),
            ("the wheel up two notches: two days back", over + ["click", "4", "click", "4"] + away, t - 1),
            ("Shift + the wheel down a notch: a chart's days on",
             over + ["keydown", "shift", "click", "5", "keyup", "shift"] + away, t - 1 + n),
            ("Home: back to today", ["key", "Home"], self.total_today),
        )
        before = self.total
        for what, args, total in moves:
            self.step(what, args, total, before)
            before = total
        self.save(self.shot, "e2e_walked_to_today.png")
        self.desktop.keys("Tab", "Tab", "Tab")  # the focus back in the day field

    def step(self, what, args, total, before):
        """A step of the walk (xdotool's `args`): the chart for `total` days
        lived is drawn where the chart was found, and the curves of the
        chart before it (`before` days) no longer fit."""
        say(f"{what}: the chart for {total} days")
        self.desktop.xdotool(*args)
        now = {}

        def drawn():
            if not self.alive():
                return True
            self.shot = self.desktop.screenshot()
            now["checks"] = check_curves(self.shot, self.frame, total, self.scale)
            return all_match(now["checks"])

        ok = wait_until(drawn, 15 * SLOW, 0.3)
        if not self.alive():
            raise Failure(f"{what}: the program ended while waiting for the chart")
        if not ok:
            raise Failure(f"{what}: the chart for total = {total} days did not appear within {15 * SLOW} s; "
                          "its curves compared:\n" + describe(now["checks"]))
        stale = check_curves(self.shot, self.frame, before, self.scale)
        fits = stale_fits(stale, total, before)
        if fits and fits[0]:
            raise Failure(f"{what}: the chart before the step still fits the screen: only {fits[1]} of "
                          f"{fits[2]} of its points are missing\n" + describe(stale))

    def home_after_midnight(self):
        """The program's clock moved past midnight while it runs, from the
        chart of its start-up day with the focus on the chart: Home draws the
        chart of the day it has become. The birth-date dialog goes on taking
        the start-up day for today: the new day is refused as a day to come."""
        say(f"the program's clock moved from {STARTED} to {PAST_MIDNIGHT}")
        driver.move_clock(self.clock, PAST_MIDNIGHT)
        self.focus(self.main)
        self.step("Home: to the day it has become", ["key", "Home"], self.total_today + 1, self.total_today)
        self.save(self.shot, "e2e_home.png")
        say("the birth-date dialog: the new day is still a day to come")
        self.open_from_menu("s")
        dialog = self.wait_for_window(DIALOG_TITLE)
        self.focus(dialog)
        self.desktop.keys("Tab", "Tab")
        for n, text in enumerate(str(part) for part in (PAST_MIDNIGHT.year, PAST_MIDNIGHT.month, PAST_MIDNIGHT.day)):
            if n:
                self.desktop.keys("Tab")
            self.desktop.fill(text)
        self.desktop.keys("Return")
        self.close_error_box("入力日エラー", dialog)
        self.desktop.keys("Escape")
        if not wait_until(lambda: not self.alive() or not self.desktop.find(self.program.pid, DIALOG_TITLE), 10 * SLOW):
            raise Failure("the birth-date dialog is still open after Escape")
        self.focus(self.main)

    def exit_by_keyboard(self):
        say("pressing Ctrl+X")
        self.desktop.keys("ctrl+x")
        code = self.program.wait(10 * SLOW)
        if code is None:
            raise Failure("the program is still running 10 s after Ctrl+X; visible windows:\n"
                          + self.desktop.describe(self.program.pid))
        if code != 0:
            raise Failure(f"the program ended with exit code {code}")
        say("the program ended with exit code 0")

    # --- in a Wayland session -------------------------------------------------

    def wayland(self):
        """The program as weston shows it; who has the keyboard read from the
        protocol as the Wayland client logs it (WAYLAND_DEBUG=client):
        natively the program, under XWayland the X server, which hands the
        keys to its X focus."""
        native = self.o.session == "native"
        runtime = self.home
        socket = "pemu-e2e"
        config = os.path.join(runtime, "weston.ini")  # no animations: a window is there when drawn so
        with open(config, "w") as f:
            f.write("[shell]\nanimation=none\nclose-animation=none\nstartup-animation=none\nfocus-animation=none\n")
        sw, sh = self.desktop.screen_size()
        weston_err = os.path.join(runtime, "weston.stderr")
        extra = ["--config=" + config, f"--width={sw}", f"--height={sh}"] + ([] if native else ["--xwayland"])
        with open(weston_err, "wb") as err:
            driver.start_weston(self.processes, self.display, runtime, socket, extra, stderr=err,
                                env_extra={} if native else {"WAYLAND_DEBUG": "client"})
        xwayland = ""
        if not native:
            def listening():
                with open(os.path.join(runtime, "weston.log"), errors="replace") as f:
                    text = f.read()
                said = "xserver listening on display "
                return text[text.index(said) + len(said):].split("\n")[0].strip() if said in text else ""
            xwayland = wait_until(listening, 30 * SLOW)
            if not xwayland:
                raise Failure("weston started no XWayland")
        compositor = wait_until(lambda: self.desktop.run(["xdotool", "search", "--onlyvisible", "--class", "weston"])
                                .stdout.split(), 30 * SLOW)
        if not compositor:
            raise Failure("weston's window did not come up within 30 s")
        # The compositor's window takes the keys from before the program
        # starts: a change of the X focus later takes the keyboard from the
        # window that has it, and XWayland has been seen to lose it for good.
        self.desktop.xdotool("windowfocus", "--sync", compositor[0])
        say(f"weston running in window {compositor[0]}" + (f", XWayland on {xwayland}" if xwayland else ""))

        env = dict(os.environ, XDG_RUNTIME_DIR=runtime, WAYLAND_DISPLAY=socket)
        env.pop("QT_QPA_PLATFORM", None)  # the program's own choice is tested
        program_log = os.path.join(runtime, "program.stderr")
        if native:
            env.pop("DISPLAY", None)
            env["WAYLAND_DEBUG"] = "client"
        else:
            env["DISPLAY"] = xwayland
        if native:
            say("starting " + self.o.program)
            self.program = Program(self.processes, program_command(self.o.program), env,
                                   stderr=open(program_log, "wb"))
        else:
            self.start(env)
        keyboard = KeyboardLog(program_log if native else weston_err)
        x = Desktop(dict(os.environ, DISPLAY=xwayland)) if xwayland else None

        def keyboard_on(what, wanted):
            ok = wait_until(lambda: (keyboard.read(), not self.alive() or wanted(keyboard.focus))[1], 20 * SLOW, 0.05)
            if not self.alive():
                raise Failure(f"{what}: the program ended")
            if not ok:
                raise Failure(f"{what}: the keyboard did not arrive within 20 s; what the compositor delivered:\n"
                              + keyboard.describe())

        main_id = None
        if x:
            ids = wait_until(lambda: x.run(["xdotool", "search", "--onlyvisible", "--pid",
                                            str(self.program.pid)]).stdout.split(), 20 * SLOW)
            if not ids:
                raise Failure("the program opened no X window under XWayland")
            main_id = ids[0]
            say(f"  main window {main_id} is an XWayland window:\n"
                + x.run(["xprop", "-id", main_id, "_NET_WM_STATE", "_NET_FRAME_EXTENTS"]).stdout
                + x.run(["xwininfo", "-id", main_id]).stdout)

        def main_focused(what):
            if not x:
                return
            if not wait_until(lambda: x.focused() == main_id, 10 * SLOW):
                raise Failure(f"{what}: the main window did not get the X focus within 10 s; it is on {x.focused()}")
            keyboard_on(what, lambda surface: surface != "")

        # The main window is on the screen once its legend is: text in the
        # three legend colours, which the compositor's own desktop has none of.
        shown = {}

        def legend_shown():
            shown["img"] = self.desktop.screenshot()
            return min(shown["img"].count(r.legend) for r in driver.RHYTHMS) >= 20

        say("waiting for the main window on the compositor's screen")
        if not wait_until(lambda: not self.alive() or legend_shown(), 20 * SLOW) or not self.alive():
            raise Failure("no main window on the screen within 20 s" if self.alive() else "the program ended")
        before = self.settled(None, 5 * SLOW)  # drawn to the end
        say("opening ﾌｧｲﾙ(&F) → 生年月日の入力(&S) with Alt+F, S")
        main_focused("focus on the main window")
        keyboard_on("the keyboard on the main window", lambda surface: surface != "")
        main_surface = keyboard.focus
        say("the keyboard is on " + main_surface)
        if native:
            # Alt+F held down until the menu is shown, as a hand holds a key:
            # weston shows a popup only for the serial of the latest key event,
            # so a release before the program's request (a slow build) would
            # refuse the menu.
            popups = keyboard.popups
            self.desktop.xdotool("keydown", "alt+f")
            up = wait_until(lambda: (keyboard.read(), not self.alive() or keyboard.popups > popups)[1],
                            10 * SLOW, 0.02)
            self.desktop.xdotool("keyup", "alt+f")
            if not up or not self.alive():
                raise Failure("no menu shown for Alt+F within 10 s; what the compositor delivered:\n"
                              + keyboard.describe())
            shot = self.settled(before, 10 * SLOW)
        else:
            self.desktop.keys("alt+f")
            # Under XWayland the menu is an X window of its own.
            if not wait_until(lambda: len(x.run(["xdotool", "search", "--onlyvisible", "--pid",
                                                 str(self.program.pid)]).stdout.split()) > 1, 10 * SLOW):
                keyboard.read()
                raise Failure(f"no menu came up for Alt+F within 10 s; X focus on {x.focused()}; what the "
                              "compositor delivered:\n" + keyboard.describe())
            shot = self.settled(None, 5 * SLOW)
        before = shot
        self.desktop.keys("s")
        # The dialog is up once its blue prompt is, beside the legend's blue,
        # and natively once it has the keyboard.
        blue = before.count(0x0000ff)
        if not wait_until(lambda: not self.alive() or self.desktop.screenshot().count(0x0000ff) > blue + 100,
                          20 * SLOW) or not self.alive():
            keyboard.read()
            raise Failure("no dialog on the screen within 20 s; what the compositor delivered:\n"
                          + keyboard.describe())
        if native:
            keyboard_on("the keyboard on the dialog", lambda surface: surface not in ("", main_surface))
        self.settled(None, 5 * SLOW)  # drawn to the end
        say("typing 1990 / 5 / 12 into the dialog")
        self.desktop.keys("Tab", "Tab")
        self.type_birth_date()
        self.wait_for_chart(self.total_today, (0, 0, sw, sh))
        self.save(self.settled(None, 10 * SLOW), "e2e_wayland.png")
        say(f"  chart {self.frame}")
        # Ctrl+X once the main window has the keyboard back from the closed
        # dialog (natively its surface again; under XWayland the X focus).
        main_focused("focus back on the main window")
        if native:
            keyboard_on("the keyboard back on the main window", lambda surface: surface == main_surface)
        say("pressing Ctrl+X")
        self.desktop.keys("ctrl+x")
        code = self.program.wait(10 * SLOW)
        if code is None:
            keyboard.read()
            raise Failure("the program is still running 10 s after Ctrl+X; what the compositor delivered:\n"
                          + keyboard.describe())
        if code != 0:
            raise Failure(f"the program ended with exit code {code}")
        say("the program ended with exit code 0")

    def run(self):
        say(f"birth 1990-05-12, displayed 2014-03-15: {self.total} days; today: {self.total_today} days")
        if self.o.session:
            self.wayland()
            return
        if self.wm:
            driver.start_window_manager(self.processes, self.wm, self.display, self.home)
        if self.scale < 1 and not paints_below_one():
            say(f"step: QT_SCALE_FACTOR={self.scale:g} on Qt {'.'.join(map(str, qt_version()))}: refused")
            self.refused_below_one()
            return
        steps = [("start: the main window in its place", self.start_x11),
                 ("birth date typed into the dialog: today's chart", self.enter_birth_date)]
        if self.clock:
            steps.append(("past midnight: Home to the new day, the dialog on the start-up day",
                          self.home_after_midnight))
        else:
            steps.append(("再表示 with 2014-03-15 typed into the date fields: its chart", self.redisplay))
            if self.wm:
                steps.append(("the help window and the dialog destroyed from outside", self.destroy_from_outside))
            steps.append(("the chart walked with ← → Page Up/Down, the wheel and Home", self.walk_the_chart))
        steps.append(("Ctrl+X ends the program", self.exit_by_keyboard))
        for name, step in steps:
            say("step: " + name)
            step()

    def report(self):
        if self.program is not None:
            print(self.program.output(), flush=True)
            if self.alive():
                self.save(self.desktop.screenshot(), "e2e_failure.png")
            else:
                say(f"the program is no longer running (exit code {self.program.process.returncode})")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("program")
    parser.add_argument("artefacts")
    parser.add_argument("desktop", choices=("x11", "wayland"))
    parser.add_argument("session", nargs="?", choices=("native", "xwayland"))
    parser.add_argument("--scale", type=float, default=1)
    parser.add_argument("--wm", choices=("openbox", "xfwm4"))
    parser.add_argument("--midnight", action="store_true")
    o = parser.parse_args()
    if o.desktop == "wayland" and not o.session:
        parser.error("wayland needs native or xwayland")
    if o.midnight and (o.desktop != "x11" or o.wm or o.scale != 1 or driver.test_day()):
        parser.error("--midnight runs alone on x11, on a clock of its own")
    o.program = os.path.abspath(o.program)
    if o.wm == "xfwm4":  # xfwm4 keeps its settings in xfconf, which needs a D-Bus session
        code = driver.own_session([sys.executable] + sys.argv)
        if code is not None:
            return code
    os.makedirs(o.artefacts, exist_ok=True)
    with Processes() as processes, tempfile.TemporaryDirectory() as home:
        os.chmod(home, 0o700)
        size = f"{driver.lround(1024 * o.scale)}x{driver.lround(768 * o.scale)}"
        _, display = driver.start_xvfb(processes, size)
        scenario = Scenario(o, processes, display, home)
        if os.path.exists(scenario.artefact("e2e_failure.png")):  # left by an earlier run
            os.remove(scenario.artefact("e2e_failure.png"))
        try:
            scenario.run()
        except Failure as e:
            say("FAILED: " + str(e))
            scenario.report()
            return 1
    say("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
