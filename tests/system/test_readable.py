#!/usr/bin/python3
"""The widest sentence the program can show, on one screen, as a screen reader
and a user meet it.

Run with the program, the X helper and the picture's path, in a display of
its own as test_atspi.py (the screen size ATSPI_SCREEN and the scale factor
QT_SCALE_FACTOR come from the environment).
Opens the birth-date dialog with F10, enters the widest birth texts the fields
take (ten full-width characters each) and shows 32767-12-31, then reads back
through AT-SPI the summary label's text and where its first and last
characters are drawn, checks that they and every control lie inside the main
window, and keeps a screenshot.
"""

import os
import subprocess
import sys
import tempfile

import pyatspi

from driver import Desktop
from test_atspi import (DIALOG_TITLE, MAIN_TITLE, Atspi, Failure, children, expect, fill, focus, has, in_own_desktop,
                        keys, labelled_field, log, need, paste, program_command, run_bounded, top_level, wait_for,
                        walk)

WHOLE_RUN_SECONDS = 240
BIRTH = ("\u3000\u3000\u3000１９００\u3000\u3000\u3000",
         "\u3000\u3000\u3000\u3000０１\u3000\u3000\u3000\u3000",
         "\u3000\u3000\u3000\u3000０１\u3000\u3000\u3000\u3000")
SHOWN = ("32767", "12", "31")


def day_number(y, m, d):
    """Days from 0001-01-01 (day 1) on the Gregorian calendar, for any year."""
    before = (y - 1) * 365 + (y - 1) // 4 - (y - 1) // 100 + (y - 1) // 400
    lengths = [31, 29 if (y % 4 == 0 and y % 100 != 0) or y % 400 == 0 else 28,
               31, 30, 31, 30, 31, 31, 30, 31, 30, 31]
    return before + sum(lengths[:m - 1]) + d


class Box:
    def __init__(self, x, y, width, height):
        self.x, self.y, self.width, self.height = x, y, width, height


def extents(acc):
    e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return Box(e.x, e.y, e.width, e.height)


def inside(inner, outer):
    return (inner.x >= outer.x and inner.y >= outer.y and inner.x + inner.width <= outer.x + outer.width
            and inner.y + inner.height <= outer.y + outer.height)


def show(box):
    return f"{box.x},{box.y} {box.width}x{box.height}"


def run(program, helper, picture):
    Atspi.set_timeout(5000, 15000)
    wait_for("the accessibility bus", lambda: pyatspi.Registry.getDesktop(0) is not None, 30)
    log(f"starting {program} (screen {os.environ.get('ATSPI_SCREEN')}, "
        f"scale {os.environ.get('QT_SCALE_FACTOR', '1')})")
    errors = tempfile.TemporaryFile()
    process = subprocess.Popen(program_command(program), stdout=subprocess.DEVNULL, stderr=errors)
    try:
        scenario(process, helper, picture)
    except Failure:
        errors.seek(0)
        output = errors.read().decode(errors="replace").strip()
        if output:
            print("a11y: the program's error output:\n" + output, flush=True)
        raise
    finally:
        if process.poll() is None:
            process.kill()
            process.wait(timeout=10)


def scenario(process, helper, picture):
    pid = process.pid

    def application():
        if process.poll() is not None:
            raise Failure(f"the program ended (exit {process.returncode}) before it showed its window")
        for app in children(pyatspi.Registry.getDesktop(0)):
            if app is not None and app.get_process_id() == pid and top_level(app, MAIN_TITLE):
                return app
        return None

    app = wait_for("the program in the accessibility tree", application, 30)
    app.set_cache_mask(Atspi.Cache.NONE)
    main = top_level(app, MAIN_TITLE)
    total = need(main, pyatspi.ROLE_LABEL, "日数", "summary label")

    # F10 opens the menu; S picks 生年月日の入力.
    focus(app, pid, MAIN_TITLE)
    item = need(main, pyatspi.ROLE_MENU_ITEM, "生年月日の入力", "menu item")
    keys("F10")
    wait_for("the file menu open after F10", lambda: has(item, pyatspi.STATE_SHOWING))
    keys("s")
    dialog = wait_for("the birth-date dialog", lambda: top_level(app, DIALOG_TITLE))
    focus(app, pid, DIALOG_TITLE)
    birth_fields = [labelled_field(dialog, label, f"dialog field {label}")[1] for label in ("年", "月", "日")]
    keys("Tab", "Tab")
    # Full-width texts arrive as an input method or a paste brings them, not
    # as key presses: pasted, so that no keyboard mapping is involved.
    for n, (field, text) in enumerate(zip(birth_fields, BIRTH)):
        if n:
            keys("Tab")
        paste(helper, field, f"dialog field {n + 1}", text, text)
    keys("Return")
    wait_for("the dialog to close", lambda: top_level(app, DIALOG_TITLE) is None)

    focus(app, pid, MAIN_TITLE)
    fields = [labelled_field(main, label, f"main field {label}")[1] for label in ("年", "月", "日")]
    keys("Tab")
    for n, (field, text) in enumerate(zip(fields, SHOWN)):
        if n:
            keys("Tab")
        fill(field, f"main field {n + 1}", text)
    keys("Return")
    lived = day_number(32767, 12, 31) - day_number(1900, 1, 1)
    wanted = f"{BIRTH[0]}年{BIRTH[1]}月{BIRTH[2]}日に生まれて、32767年12月31日まで{lived}日になります。"
    wait_for("the widest sentence", lambda: total.description == wanted)

    # What the label shows, read through its text, and where it is drawn.
    text = total.queryText()
    expect("the summary label's text", text.getText(0, -1), wanted)
    window = extents(main)
    label = extents(total)
    log(f"window at {show(window)}, summary label at {show(label)}")
    if not inside(label, window):
        raise Failure(f"the summary label ({show(label)}) is not inside the window ({show(window)})")
    shown = [i for i, c in enumerate(wanted) if not c.isspace()]
    for index in (shown[0], shown[-1]):
        box = Box(*text.getCharacterExtents(index, pyatspi.DESKTOP_COORDS))
        log(f"character {index} drawn at {show(box)}")
        if box.width <= 0 or not inside(box, label):
            raise Failure(f"character {index} of the sentence ({show(box)}) is not inside its label ({show(label)})")
    for acc in walk(main):
        if acc.getRole() in (pyatspi.ROLE_LABEL, pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_COMBO_BOX,
                             pyatspi.ROLE_CHART) and has(acc, pyatspi.STATE_SHOWING):
            box = extents(acc)
            if not inside(box, window):
                raise Failure(f"{acc.getRole().value_nick} {acc.name!r} ({show(box)}) is not inside the window")
    log("every control and the whole sentence are inside the window")

    Desktop(os.environ).screenshot().save(picture)
    log(f"screenshot saved: {picture}")

    focus(app, pid, MAIN_TITLE)
    keys("ctrl+x")
    try:
        expect("exit code after Ctrl+X", process.wait(timeout=15), 0)
    except subprocess.TimeoutExpired:
        raise Failure("the program is still running 15 s after Ctrl+X")


def main():
    if len(sys.argv) != 4:
        print("usage: test_readable.py PROGRAM X_HELPER PICTURE", file=sys.stderr)
        return 2
    code = in_own_desktop()
    if code is not None:
        return code
    os.makedirs(os.path.dirname(sys.argv[3]), exist_ok=True)
    name = f"the widest sentence on {os.environ.get('ATSPI_SCREEN')} at {os.environ.get('QT_SCALE_FACTOR', '1')}"
    return run_bounded(name, WHOLE_RUN_SECONDS, lambda: run(os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3]))


if __name__ == "__main__":
    sys.exit(main())
