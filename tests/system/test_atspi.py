#!/usr/bin/python3
"""The program as a screen reader meets it: through the AT-SPI accessibility bus.

Run with the built program's path and the X helper's (x_helper.cpp, which
holds the clipboard for pastes) as arguments, it runs itself again inside an
X display and a D-Bus session of its own. On the calendar run's day
(TEST_DAY) the program is started on that day and the test reads today from
the program's date fields. It starts the program, finds its
controls in the accessibility tree by their names, roles and label relations,
drives it with xdotool (there is no window manager, so each window is given
the keyboard focus explicitly) and reads back through AT-SPI what a screen
reader would say: the summary sentence, the chart's description (also as
the chart walks with its keys), the day under the pointer, the messages of the error boxes, and the fields' texts
after typing, the arrow keys and pastes. Every wait is bounded.
"""

import datetime
import os
import signal
import subprocess
import sys
import tempfile

import gi

from driver import (KINDS, Desktop, Failure, critical, own_display_and_session, program_command, rhythm_text,
                    wait_until)

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402
import pyatspi  # noqa: E402

MAIN_TITLE = "pemuのバイオリズム(Ver1.00)"
DIALOG_TITLE = "誕生日の入力"
LIST_TITLE = "要注意日の一覧"
CHART_NAME = "バイオリズムグラフ"
NO_CHART = "グラフはまだ描かれていません。メニューから生年月日を入力して下さい。"
WHOLE_RUN_SECONDS = 240


def log(text):
    print("a11y:   " + text, flush=True)


def pump():
    """Delivers the accessibility events that have arrived."""
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def wait_for(what, probe, timeout=20.0):
    """Waits until `probe` gives something true, with the accessibility
    events delivered meanwhile; fails after `timeout` s."""
    errors = []

    def ready():
        pump()
        try:
            return probe()
        except GLib.Error as e:  # an object went away while it was read
            errors.append(e)
            return None

    value = wait_until(ready, timeout, 0.1)
    if not value:
        detail = f" (last error: {errors[-1]})" if errors else ""
        raise Failure(f"{what}: not within {timeout:g} s{detail}")
    return value


def expect(what, got, wanted):
    if got != wanted:
        raise Failure(f"{what}: got {got!r}, expected {wanted!r}")
    log(f"{what}: {got!r}")


# --- the accessibility tree ---------------------------------------------------

def children(acc):
    try:
        return [acc.getChildAtIndex(i) for i in range(acc.childCount)]
    except GLib.Error:
        return []


def walk(acc):
    """Every object below `acc`, leaving out the item lists of drop-down fields."""
    for child in children(acc):
        if child is None:
            continue
        yield child
        if child.getRole() != pyatspi.ROLE_LIST:
            yield from walk(child)


def find(root, role, name=None):
    for acc in walk(root):
        if acc.getRole() == role and (name is None or acc.name == name):
            return acc
    return None


def need(root, role, name, what):
    acc = find(root, role, name)
    if acc is None:
        raise Failure(f"no {what} ({role.value_nick} named {name!r}) in the tree")
    return acc


def labelled_field(root, label, what):
    """The drop-down field a label names (LABELLED_BY), with its text box."""
    for acc in walk(root):
        if acc.getRole() != pyatspi.ROLE_COMBO_BOX:
            continue
        for relation in acc.getRelationSet():
            if relation.getRelationType() != pyatspi.RELATION_LABELLED_BY:
                continue
            targets = [relation.getTarget(i).name for i in range(relation.getNTargets())]
            if label in targets:
                text = next((c for c in children(acc) if c.getRole() == pyatspi.ROLE_TEXT), None)
                if text is None or text.name != label:
                    raise Failure(f"{what}: its text box is not named {label!r}")
                return acc, text
    raise Failure(f"no {what}: no drop-down field labelled {label!r}")


def text_of(acc):
    return acc.queryText().getText(0, -1)


def has(acc, state):
    return acc.getState().contains(state)


def top_level(app, title):
    """The application's window with this title, if it is open."""
    for acc in children(app):
        if acc is not None and acc.name == title and has(acc, pyatspi.STATE_SHOWING):
            return acc
    return None


# --- keys and windows (xdotool) -----------------------------------------------

def xdotool(*args):
    return Desktop(os.environ).xdotool(*args)


def x_window(pid, title):
    w = Desktop(os.environ).find(pid, title)
    return w.id if w else None


def focus(app, pid, title):
    """Gives a window the keyboard focus and waits until the program has taken
    it (the window is active in the tree), so that no key goes astray."""
    wid = wait_for(f"the X window {title!r}", lambda: x_window(pid, title))
    xdotool("windowfocus", "--sync", wid)
    wait_for(f"the window {title!r} active",
             lambda: (w := top_level(app, title)) is not None and has(w, pyatspi.STATE_ACTIVE))


def keys(*names):
    Desktop(os.environ).keys(*names)


def open_file_menu(main):
    """F10, and waits for the menu. (Alt+F, which the end-to-end tests type,
    is not used here: with an assistive technology listening, Qt holds every
    key event for a round trip to the accessibility registry except the F of
    Alt+F, which opens the menu at once as a shortcut, so that a held Alt
    press and release coming after it close the menu again as Alt alone.)"""
    item = find(main, pyatspi.ROLE_MENU_ITEM, "生年月日の入力")
    keys("F10")
    wait_for("the file menu open after F10", lambda: has(item, pyatspi.STATE_SHOWING))


def fill(field_text, what, text):
    """Replaces the text of the focused field and waits until the tree shows it."""
    keys("ctrl+a")
    xdotool("type", "--delay", "60", text)
    wait_for(f"{what} reading {text!r}", lambda: text_of(field_text) == text)


def paste(helper, field_text, what, text, wanted):
    """Pastes `text` over the focused field's text with Ctrl+V, the clipboard
    held by the X helper until the field shows `wanted`."""
    holder = subprocess.Popen([helper, "clipboard", text], stdout=subprocess.PIPE, text=True)
    try:
        if holder.stdout.readline().strip() != "ready":
            raise Failure(f"{what}: the clipboard helper did not start")
        keys("ctrl+a", "ctrl+v")
        wait_for(f"{what}: the field reading {wanted!r}", lambda: text_of(field_text) == wanted)
        log(f"{what} {text!r}: the field reads {wanted!r}")
    finally:
        holder.kill()
        holder.wait(timeout=10)


# --- what the program should say --------------------------------------------

WEEKDAYS = ("月曜日", "火曜日", "水曜日", "木曜日", "金曜日", "土曜日", "日曜日")  # date.weekday()'s order


def list_of_critical_days(birth, shown):
    """The list of critical days for a displayed date: the days of the year
    from it (to the day before the same date a year on, 28 February for a
    29 February) that are critical, then the next triple one where none is.
    Its heading, and each row's sentence with its day."""
    try:
        end = shown.replace(year=shown.year + 1)
    except ValueError:  # 29 February
        end = datetime.date(shown.year + 1, 3, 1)

    def named(day):
        return f"{day.year}年{day.month}月{day.day}日"
    rows = []
    day = shown
    while day < end:
        marked = critical((day - birth).days)
        if marked:
            rows.append((f"{named(day)}（{WEEKDAYS[day.weekday()]}）：{'・'.join(marked)}の{KINDS[len(marked)]}", day))
        day += datetime.timedelta(days=1)
    heading = (f"{named(shown)}から{named(end - datetime.timedelta(days=1))}までの1年間の要注意日は"
               f"{len(rows)}日です。")
    if not any(row.endswith("三重の要注意日") for row, _ in rows):
        while len(critical((day - birth).days)) < 3:
            day += datetime.timedelta(days=1)
        rows.append((f"次の三重の要注意日：{named(day)}（{WEEKDAYS[day.weekday()]}）", day))
    return heading, rows


def sentence(birth, shown):
    return (f"{birth.year}年{birth.month}月{birth.day}日に生まれて、"
            f"{shown.year}年{shown.month}月{shown.day}日まで{(shown - birth).days}日になります。")


# --- the scenario ---------------------------------------------------------------

class Scenario:
    def __init__(self, program, helper):
        self.program = program
        self.helper = helper
        self.process = None
        self.stderr = tempfile.TemporaryFile()
        self.chart_announcements = 0

    def on_description(self, event):
        try:
            if event.source is not None and event.source.name == CHART_NAME:
                self.chart_announcements += 1
        except GLib.Error:
            pass

    def paste(self, field, what, text, wanted):
        paste(self.helper, field, what, text, wanted)

    def error_box(self, app, title, message):
        """Waits for an error box, reads its message, closes it with Enter."""
        box = wait_for(f"the error box {title!r}", lambda: top_level(app, title))
        expect(f"error box {title!r}: role", box.getRole().value_nick, "alert")
        wait_for(f"the message {message!r} in the box {title!r}",
                 lambda: find(box, pyatspi.ROLE_LABEL, message))
        log(f"error box {title!r} says {message!r}")
        focus(app, self.process.pid, title)
        keys("Return")
        wait_for(f"the box {title!r} to close", lambda: top_level(app, title) is None)

    def walk_the_chart(self, app, pid, chart, fields, birth, shown):
        """From the day field back to the chart, which then walks from `shown`
        with the keys, Ctrl+→ and Ctrl+← to the critical days on and back
        among them: each step's day is read from the chart's description
        and announced. The walk ends on `shown` again (a critical day), the
        focus back in the day field."""
        focus(app, pid, MAIN_TITLE)
        keys("shift+Tab", "shift+Tab", "shift+Tab")
        wait_for("the focus on the chart", lambda: has(chart, pyatspi.STATE_FOCUSED))
        hyoji_su = 49  # days across the chart on a 1024-pixel screen
        def to_critical(day, step):
            day += datetime.timedelta(days=step)
            while not critical((day - birth).days):
                day += datetime.timedelta(days=step)
            return day
        start = shown
        if not critical((start - birth).days):
            raise Failure(f"the walk starts on a critical day: {start} is none")
        steps = [("Right", lambda d: d + datetime.timedelta(days=1)),
                 ("Next", lambda d: d + datetime.timedelta(days=hyoji_su)),
                 ("Prior", lambda d: d - datetime.timedelta(days=hyoji_su)),
                 ("Left", lambda d: d - datetime.timedelta(days=1)),
                 ("ctrl+Right", lambda d: to_critical(d, 1)),
                 ("ctrl+Right", lambda d: to_critical(d, 1)),
                 ("ctrl+Left", lambda d: to_critical(d, -1)),
                 ("ctrl+Left", lambda d: to_critical(d, -1))]
        for key, step in steps:
            announced = self.chart_announcements
            shown = step(shown)
            wanted = rhythm_text(shown, (shown - birth).days)
            keys(key)
            wait_for(f"{key}: the chart's description for {shown}", lambda: chart.description == wanted)
            wait_for(f"{key}: the change announced", lambda: self.chart_announcements > announced)
            log(f"{key}: {chart.description!r}, announced")
            expect(f"{key}: the day field", text_of(fields["日"][1]), str(shown.day))
        expect("the walk's last day", shown, start)
        keys("Tab", "Tab", "Tab")
        wait_for("the focus back in the day field", lambda: has(fields["日"][1], pyatspi.STATE_FOCUSED))

    def read_the_list(self, app, pid, main, chart, birth, shown):
        """ﾌｧｲﾙ → 要注意日の一覧 (K): the list's rows read as a screen reader
        reads them, each a sentence, against the days worked out here; Enter
        on a row walks the chart to its day, announced; Esc closes the list."""
        focus(app, pid, MAIN_TITLE)
        open_file_menu(main)
        keys("k")
        window = wait_for("the list of critical days", lambda: top_level(app, LIST_TITLE))
        focus(app, pid, LIST_TITLE)
        rows = need(window, pyatspi.ROLE_LIST, "要注意日の一覧", "list of critical days")
        heading, wanted = list_of_critical_days(birth, shown)
        wait_for("the list focused", lambda: has(rows, pyatspi.STATE_FOCUSED))
        expect("the list's description", rows.description, heading)
        read = [(item.getRole().value_nick, item.name) for item in children(rows)]
        if [name for _, name in read] != [row for row, _ in wanted]:
            raise Failure(f"the list's rows: got {[name for _, name in read]!r}, expected {[row for row, _ in wanted]!r}")
        expect("the rows' roles", {role for role, _ in read}, {"list-item"})
        log(f"{len(read)} rows, the first {read[0][1]!r}, the last {read[-1][1]!r}")
        row = 0
        for presses in (2, 3):
            announced = self.chart_announcements
            row += presses
            keys(*["Down"] * presses)
            wait_for(f"row {row + 1} current", lambda: has(children(rows)[row], pyatspi.STATE_FOCUSED))
            keys("Return")
            day = wanted[row][1]
            text = rhythm_text(day, (day - birth).days)
            wait_for(f"Enter on row {row + 1}: the chart's description for {day}", lambda: chart.description == text)
            wait_for(f"Enter on row {row + 1}: the change announced", lambda: self.chart_announcements > announced)
            log(f"Enter on {wanted[row][0]!r}: the chart reads {chart.description!r}, announced")
        keys("Escape")
        wait_for("the list to close on Esc", lambda: top_level(app, LIST_TITLE) is None)

    def run(self):
        Atspi.set_timeout(5000, 15000)
        # Asking for the accessibility bus starts it; Qt only waits for it to
        # appear, so it is up before the program starts.
        wait_for("the accessibility bus", lambda: pyatspi.Registry.getDesktop(0) is not None, 30)
        # With a listener registered Qt sends its events, as it does for a
        # screen reader.
        pyatspi.Registry.registerEventListener(self.on_description,
                                               "object:property-change:accessible-description")

        log("starting " + self.program)
        self.process = subprocess.Popen(program_command(self.program), stdout=subprocess.DEVNULL, stderr=self.stderr)
        pid = self.process.pid

        def application():
            if self.process.poll() is not None:
                raise Failure(f"the program ended (exit {self.process.returncode}) before it showed its window")
            desktop = pyatspi.Registry.getDesktop(0)
            for app in children(desktop):
                if app is not None and app.get_process_id() == pid and top_level(app, MAIN_TITLE):
                    return app
            return None

        app = wait_for("the program in the accessibility tree", application, 30)
        app.set_cache_mask(Atspi.Cache.NONE)  # every read asks the program
        main = top_level(app, MAIN_TITLE)
        log(f"application {app.name!r}, window {main.name!r}")

        # --- the main window before a birth date ---------------------------------
        chart = need(main, pyatspi.ROLE_CHART, CHART_NAME, "chart")
        expect("chart description before a birth date", chart.description, NO_CHART)
        total = need(main, pyatspi.ROLE_LABEL, "日数", "summary label")
        expect("summary label description before a birth date", total.description, "")
        cmddisp = need(main, pyatspi.ROLE_PUSH_BUTTON, "再表示", "redisplay button")
        expect("再表示 enabled before a birth date", has(cmddisp, pyatspi.STATE_ENABLED), False)
        fields = {label: labelled_field(main, label, f"main window field {label}") for label in ("年", "月", "日")}
        today = datetime.date(*(int(text_of(fields[label][1])) for label in ("年", "月", "日")))
        log(f"date fields 年 月 日 show {today}")
        for label, (field, _) in fields.items():
            expect(f"field {label} enabled before a birth date", has(field, pyatspi.STATE_ENABLED), False)
        for item in ("生年月日の入力", "操作説明", "要注意日の一覧…", "終了"):
            need(main, pyatspi.ROLE_MENU_ITEM, item, "menu item")
        log("menu items 生年月日の入力, 操作説明, 要注意日の一覧…, 終了")

        # --- a birth date through the dialog ----------------------------------
        focus(app, pid, MAIN_TITLE)
        open_file_menu(main)
        keys("s")
        dialog = wait_for("the birth-date dialog", lambda: top_level(app, DIALOG_TITLE))
        focus(app, pid, DIALOG_TITLE)
        ok = need(dialog, pyatspi.ROLE_PUSH_BUTTON, "ＯＫ", "OK button")
        need(dialog, pyatspi.ROLE_PUSH_BUTTON, "ｷｬﾝｾﾙ", "cancel button")
        wait_for("the focus on ＯＫ", lambda: has(ok, pyatspi.STATE_FOCUSED))
        log("dialog open, focus on ＯＫ")
        birth_fields = {label: labelled_field(dialog, label, f"dialog field {label}")[1] for label in ("年", "月", "日")}
        keys("Tab", "Tab")
        wait_for("the focus in the year field", lambda: has(birth_fields["年"], pyatspi.STATE_FOCUSED))
        fill(birth_fields["年"], "dialog year", "1990")
        keys("Tab")
        fill(birth_fields["月"], "dialog month", "5")
        keys("Tab")
        fill(birth_fields["日"], "dialog day", "12")
        keys("Return")
        wait_for("the dialog to close", lambda: top_level(app, DIALOG_TITLE) is None)

        birth = datetime.date(1990, 5, 12)
        wait_for("the summary sentence", lambda: total.description == sentence(birth, today))
        expect("summary label name", total.name, "日数")
        log(f"summary label: {total.description!r}")
        expect("chart description for today", chart.description, rhythm_text(today, (today - birth).days))

        # --- another displayed date from the main window's fields -------------
        focus(app, pid, MAIN_TITLE)
        announced = self.chart_announcements
        keys("Tab")
        wait_for("the focus in the main year field", lambda: has(fields["年"][1], pyatspi.STATE_FOCUSED))
        fill(fields["年"][1], "main year", "2014")
        keys("Tab")
        fill(fields["月"][1], "main month", "3")
        keys("Tab")
        fill(fields["日"][1], "main day", "15")
        keys("Return")
        shown = datetime.date(2014, 3, 15)
        wait_for("the summary sentence for 2014-03-15", lambda: total.description == sentence(birth, shown))
        log(f"summary label: {total.description!r}")
        expect("chart description for 2014-03-15", chart.description,
               "2014年3月15日：身体 -63%、感情 0%（要注意日）、知性 -69%")
        wait_for("the change of the chart's description announced",
                 lambda: self.chart_announcements > announced)
        log("the chart's new description was announced")

        # --- the day under the pointer ---------------------------------------
        box = chart.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        hyoji_su = 49  # days across the chart on a 1024-pixel screen
        interior = box.width - 4  # inside the 2-pixel sunken border
        tick = 3
        x = box.x + 2 + round(interior / (hyoji_su + 1) * tick)
        y = box.y + box.height // 3
        xdotool("mousemove", str(x), str(y))
        tip_text = rhythm_text(shown + datetime.timedelta(days=tick - 1), (shown - birth).days + tick - 1)

        def tooltip():
            for acc in children(app):
                if acc is not None and acc.getRole() == pyatspi.ROLE_TOOL_TIP and has(acc, pyatspi.STATE_SHOWING):
                    return acc.name
            return None

        expect(f"tooltip at tick {tick}", wait_for("a tooltip over the chart", tooltip), tip_text)
        xdotool("mousemove", "0", str(box.y + box.height + 200))  # out of the window

        # --- the chart walked with its keys ------------------------------------
        self.walk_the_chart(app, pid, chart, fields, birth, shown)

        # --- wrong input: an impossible day in the main window -----------------
        focus(app, pid, MAIN_TITLE)
        wait_for("the focus still in the main day field", lambda: has(fields["日"][1], pyatspi.STATE_FOCUSED))
        fill(fields["日"][1], "main day", "32")
        keys("Return")
        self.error_box(app, "指定エラー", "日が正しくありません。")
        expect("chart description after the refusal", chart.description,
               "2014年3月15日：身体 -63%、感情 0%（要注意日）、知性 -69%")

        # --- the keyboard after a refusal: typing replaces the refused text,
        # the arrows step from what was typed --------------------------------
        focus(app, pid, MAIN_TITLE)
        day = fields["日"][1]
        for what, pressed, wanted in (
            ("typing after the refusal replaces 32", ("1", "8"), "18"),
            ("Down after typing 18 over the 15 picked", ("Down",), "19"),
            ("Up steps back", ("Up",), "18"),
            ("typing 5, then Up", ("ctrl+a", "5", "Up"), "4"),
        ):
            keys(*pressed)
            wait_for(f"{what}: the day field reading {wanted!r}", lambda: text_of(day) == wanted)
            log(f"{what}: the day field reads {wanted!r}")

        # --- pastes: a spreadsheet cell's line break is dropped, and what the
        # field shows is what is checked ------------------------------------
        for what, field, text, wanted, now in (
            ("a day pasted with CR LF", day, "16\r\n", "16", datetime.date(2014, 3, 16)),
            ("a year pasted with LF", fields["年"][1], "2015\n", "2015", datetime.date(2015, 3, 16)),
        ):
            # Back along the tab order (年, 月, 日) to the field, a key for
            # each stop, each sent once the one before has moved the focus.
            order = [fields[label][1] for label in ("年", "月", "日")]
            while not has(field, pyatspi.STATE_FOCUSED):
                at = [k for k, f in enumerate(order) if has(f, pyatspi.STATE_FOCUSED)]
                if not at or at[0] == 0:
                    raise Failure(f"{what}: the focus is in none of the date fields after the field")
                keys("shift+Tab")
                wait_for(f"{what}: the focus one field back", lambda: has(order[at[0] - 1], pyatspi.STATE_FOCUSED))
            self.paste(field, what, text, wanted)
            keys("Return")
            shown = now
            wait_for(f"{what}: the summary sentence for {shown}", lambda: total.description == sentence(birth, shown))
            log(f"{what}: accepted, {total.description!r}")

        # --- wrong input: year 1899 in the dialog ------------------------------
        focus(app, pid, MAIN_TITLE)
        open_file_menu(main)
        keys("s")
        dialog = wait_for("the birth-date dialog again", lambda: top_level(app, DIALOG_TITLE))
        focus(app, pid, DIALOG_TITLE)
        year = labelled_field(dialog, "年", "dialog field 年")[1]
        expect("dialog year shows the stored birth year", text_of(year), "1990")
        keys("Tab", "Tab")
        wait_for("the focus in the year field", lambda: has(year, pyatspi.STATE_FOCUSED))
        fill(year, "dialog year", "1899")
        keys("Return")
        self.error_box(app, "入力年エラー", "入力年が正しくありません。")
        focus(app, pid, DIALOG_TITLE)
        keys("1", "9", "9", "0")
        wait_for("typing after the refusal replaces 1899", lambda: text_of(year) == "1990")
        log("typing after the refusal replaces 1899: the year field reads '1990'")
        self.paste(year, "a year pasted with a tab", "1990\t", "1990")

        # --- a birth date that rounds to after today is refused -------------
        # The year typed with a fraction that rounds up, then 12-31: the
        # dialog checks the year, then (in this year) the month, then (in
        # this month) the day, so which box comes depends on today.
        dialog_fields = [labelled_field(dialog, label, f"dialog field {label}")[1] for label in ("年", "月", "日")]
        if today.month < 12:
            typed, title, message = f"{today.year - 1}.6", "入力月エラー", "入力月が正しくありません。"
        elif today.day < 31:
            typed, title, message = f"{today.year - 1}.6", "入力日エラー", "入力日が正しくありません。"
        else:
            typed, title, message = f"{today.year}.6", "入力年エラー", "入力年が正しくありません。"
        fill(dialog_fields[0], "dialog year", typed)
        keys("Tab")
        fill(dialog_fields[1], "dialog month", "12")
        keys("Tab")
        fill(dialog_fields[2], "dialog day", "31")
        keys("Return")
        self.error_box(app, title, message)
        focus(app, pid, DIALOG_TITLE)
        keys("Escape")
        wait_for("the dialog to close on Esc", lambda: top_level(app, DIALOG_TITLE) is None)
        expect("summary after the refused entry", total.description, sentence(birth, shown))

        # --- the list of critical days ----------------------------------------
        self.read_the_list(app, pid, main, chart, birth, shown)

        # --- exit ------------------------------------------------------------
        focus(app, pid, MAIN_TITLE)
        keys("ctrl+x")
        try:
            code = self.process.wait(timeout=15)
        except subprocess.TimeoutExpired:
            raise Failure("the program is still running 15 s after Ctrl+X")
        expect("exit code after Ctrl+X", code, 0)

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.kill()
            self.process.wait(timeout=10)

    def windows(self):
        """The program's top-level windows as the tree shows them, for a failure report."""
        lines = []
        try:
            for app in children(pyatspi.Registry.getDesktop(0)):
                if app is None or self.process is None or app.get_process_id() != self.process.pid:
                    continue
                for w in children(app):
                    states = sorted(s.value_nick for s in w.getState().getStates())
                    lines.append(f"  {w.getRole().value_nick} {w.name!r}: {' '.join(states)}")
                    for menu in walk(w):
                        if menu.getRole() == pyatspi.ROLE_POPUP_MENU or has(menu, pyatspi.STATE_FOCUSED):
                            states = sorted(s.value_nick for s in menu.getState().getStates())
                            lines.append(f"    {menu.getRole().value_nick} {menu.name!r}: {' '.join(states)}")
        except GLib.Error as e:
            lines.append(f"  (the tree could not be read: {e})")
        return "\n".join(lines) or "  (none)"

    def program_output(self):
        self.stderr.seek(0)
        return self.stderr.read().decode(errors="replace").strip()


def run_bounded(name, seconds, body, report=None):
    """Runs body() as the test `name`, failing it after `seconds`; prints the
    verdict (and, on failure, what report() says) and gives the exit code."""
    def out_of_time(signum, frame):
        raise Failure(f"the whole run took more than {seconds} s")

    signal.signal(signal.SIGALRM, out_of_time)
    signal.alarm(seconds)
    print(f"a11y: [ RUN  ] {name}", flush=True)
    passed = False
    try:
        body()
        passed = True
    except Failure as e:
        print(f"a11y: FAILED: {e}", flush=True)
        if report:
            report()
    finally:
        signal.alarm(0)
    print(f"a11y: [ {' OK ' if passed else 'FAIL'} ] {name}", flush=True)
    print(f"a11y: {1 if passed else 0} passed, {0 if passed else 1} failed", flush=True)
    return 0 if passed else 1


def in_own_desktop():
    """Runs this script again in an X display and a D-Bus session of its own
    (the screen ATSPI_SCREEN, WIDTHxHEIGHT, 1024x768 unless given), with Qt's
    accessibility bridge on; the exit code, or None inside them."""
    return own_display_and_session([sys.executable] + sys.argv, os.environ.get("ATSPI_SCREEN", "1024x768"),
                                   QT_QPA_PLATFORM="xcb", QT_ACCESSIBILITY="1", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")


def main():
    if len(sys.argv) != 3:
        print("usage: test_atspi.py PROGRAM X_HELPER", file=sys.stderr)
        return 2
    code = in_own_desktop()
    if code is not None:
        return code
    scenario = Scenario(os.path.abspath(sys.argv[1]), sys.argv[2])

    def report():
        print("a11y: the program's windows:\n" + scenario.windows(), flush=True)
        if scenario.program_output():
            print("a11y: the program's error output:\n" + scenario.program_output(), flush=True)

    try:
        return run_bounded("birth date, redisplay, tooltip and error boxes through AT-SPI", WHOLE_RUN_SECONDS,
                           scenario.run, report)
    finally:
        scenario.stop()


if __name__ == "__main__":
    sys.exit(main())
