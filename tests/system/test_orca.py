#!/usr/bin/python3
"""The chart walked with a real screen reader: what Orca says at each step.

Run with the built program's path, it runs itself again inside an X display
(with openbox) and a D-Bus session of its own, starts Orca with a
speech-dispatcher that writes what it is given to a file
(driver.start_screen_reader), then the program with a birth date. The
displayed date is read from the date fields through AT-SPI (the program's
today, on the calendar run's day too). On the chart, each of → Page Down
Page Up Home ← and a wheel notch must make Orca say the new day's sentence,
worked out here from the dates, and nothing before it; so must the next
step after typing in the day field and going back to the chart with
Shift+Tab, and Orca's "where am I" then. In the list of critical days
(ﾌｧｲﾙ → 要注意日の一覧) Orca says a row's sentence as the list takes the focus
and at Down; after Enter and Esc the next step on the chart is said again.
Every wait is bounded.
"""

import datetime
import os
import sys
import tempfile

from driver import (HYOJI_SU, MAIN_TITLE, SLOW, Desktop, Failure, Processes, Program, heard_as,
                    own_display_and_session, program_command, rhythm_text, start_screen_reader,
                    start_window_manager, x_env)
from test_atspi import (CHART_NAME, LIST_TITLE, Atspi, children, has, labelled_field, list_of_critical_days, need,
                        pyatspi, run_bounded, text_of, top_level, wait_for)

BIRTH = datetime.date(1990, 5, 12)
STEP_SECONDS = 30 * SLOW


def log(text):
    print("orca:   " + text, flush=True)


# What Orca 48 says when a text box's selection is cleared.
SELECTION_GONE = "Text unselected."


class Scenario:
    def __init__(self, program, folder):
        self.program, self.folder = program, folder
        self.reader = None

    def wanted(self, shown):
        return heard_as(rhythm_text(shown, (shown - BIRTH).days))

    def chart_presented(self, since, what, shown):
        """Waits until Orca, from `since`, has named the chart and then said
        the sentence of `shown`, as it does when the chart takes the focus."""
        def presented(texts):
            named = [k for k, t in enumerate(texts) if CHART_NAME in t]
            return named and self.wanted(shown) in [heard_as(t) for t in texts[named[0] + 1:]] and texts
        said = self.reader.wait_for_texts(since, presented, what, STEP_SECONDS)
        log(f"{what}: Orca says {said}")

    def say_day(self, desktop, what, keys, shown):
        """Sends `keys` (xdotool names, or a callable) to the chart and waits
        until Orca says the sentence of `shown`, with nothing said before it
        since the keys."""
        since = len(self.reader.spoken())
        wanted = self.wanted(shown)
        if callable(keys):
            keys()
        else:
            desktop.keys(*keys)
        said = self.reader.wait_for_texts(since, lambda texts: [heard_as(t) for t in texts].count(wanted) and texts,
                                          f"{what}: the sentence of {shown}", STEP_SECONDS)
        first = [heard_as(t) for t in said].index(wanted)
        # Orca 48 may say that the date field's selection went as the step puts
        # the new date in it, when that event comes before the chart's (seen
        # under AddressSanitizer on Debian 13); the day's sentence follows.
        before = [t for t in said[:first] if t != SELECTION_GONE]
        if before:
            raise Failure(f"{what}: before the sentence of {shown}, Orca said {said[:first]}")
        log(f"{what}: Orca says {said[first]!r}")

    def said(self, since, what, text):
        """Waits until Orca, from `since`, has said `text` among what it says
        (as it says an item's name: with a full stop after it)."""
        def heard(texts):
            return heard_as(text) in [heard_as(t).removesuffix(".") for t in texts] and texts
        said = self.reader.wait_for_texts(since, heard, what, STEP_SECONDS)
        log(f"{what}: Orca says {said}")

    def read_the_list(self, desktop, app, main, chart, shown):
        """ﾌｧｲﾙ → 要注意日の一覧 (F10, K): Orca says the first row's sentence as
        the list takes the focus, and the next row's at Down; Enter walks the
        chart to that row's day; after Esc Orca names the chart, which has the
        keyboard again, and says the day of its next step (before it nothing
        but, maybe, the chart's day)."""
        heading, rows = list_of_critical_days(BIRTH, shown)
        since = len(self.reader.spoken())
        menu_item = need(main, pyatspi.ROLE_MENU_ITEM, "要注意日の一覧…", "the list's menu item")
        desktop.keys("F10")
        wait_for("the file menu open", lambda: has(menu_item, pyatspi.STATE_SHOWING), 30 * SLOW)
        desktop.keys("k")
        wait_for("the list of critical days", lambda: top_level(app, LIST_TITLE), 30 * SLOW)
        self.said(since, "the list taking the focus", rows[0][0])
        since = len(self.reader.spoken())
        desktop.keys("Down")
        self.said(since, "Down in the list", rows[1][0])
        desktop.keys("Return")
        day = rows[1][1]
        wait_for(f"Enter: the chart drawn for {day}",
                 lambda: chart.description == rhythm_text(day, (day - BIRTH).days), 30 * SLOW)
        since = len(self.reader.spoken())
        desktop.keys("Escape")
        wait_for("the list closed", lambda: top_level(app, LIST_TITLE) is None, 30 * SLOW)
        wait_for("the focus on the chart again", lambda: has(chart, pyatspi.STATE_FOCUSED), 30 * SLOW)
        said = self.reader.wait_for_texts(since, lambda texts: any(CHART_NAME in t for t in texts) and texts,
                                          "the chart named after the list", STEP_SECONDS)
        log(f"the chart taking the focus after the list: Orca says {said}")
        # The next step's day, said; before it at most the chart's day as
        # Orca may read it, late, for the chart taking the focus.
        since = len(self.reader.spoken())
        desktop.keys("Right")
        after = self.wanted(day + datetime.timedelta(days=1))
        said = self.reader.wait_for_texts(since, lambda texts: after in [heard_as(t) for t in texts] and texts,
                                          "→ after the list: the next day", STEP_SECONDS)
        before = said[:[heard_as(t) for t in said].index(after)]
        if any(heard_as(t) != self.wanted(day) for t in before):
            raise Failure(f"→ after the list: before the next day's sentence, Orca said {before}")
        log(f"→ after the list: Orca says {said}")

    def run(self):
        with Processes() as processes:
            display = os.environ["DISPLAY"]
            start_window_manager(processes, "openbox", display, os.path.join(self.folder, "wm"))
            self.reader = start_screen_reader(processes, os.path.join(self.folder, "reader"), os.environ)
            env = x_env(display)
            desktop = Desktop(env)
            since = len(self.reader.spoken())
            # Without any setting of its own: the program's accessibility is
            # on because a screen reader runs.
            program = Program(processes, program_command(self.program) + ["--birth", BIRTH.isoformat()], env)

            def application():
                if not program.alive():
                    raise Failure(f"the program ended before it showed its window:\n{program.output()}")
                for app in children(pyatspi.Registry.getDesktop(0)):
                    if app is not None and app.get_process_id() == program.pid and top_level(app, MAIN_TITLE):
                        return app
                return None

            app = wait_for("the program in the accessibility tree", application, 60 * SLOW)
            app.set_cache_mask(Atspi.Cache.NONE)  # every read asks the program
            main = top_level(app, MAIN_TITLE)
            chart = need(main, pyatspi.ROLE_CHART, CHART_NAME, "chart")
            fields = {label: labelled_field(main, label, f"field {label}")[1] for label in ("年", "月", "日")}
            today = wait_for("the date fields showing a date",
                             lambda: datetime.date(*(int(text_of(fields[p])) for p in ("年", "月", "日"))))
            log(f"the date fields show {today}")
            window = wait_for("the main window", lambda: desktop.find(program.pid, MAIN_TITLE), 30 * SLOW)
            desktop.xdotool("windowactivate", "--sync", window.id)
            wait_for("the focus on the chart", lambda: has(chart, pyatspi.STATE_FOCUSED), 30 * SLOW)
            self.chart_presented(since, "the chart taking the focus", today)

            shown = today
            for what, keys, days in (("→", ("Right",), 1), ("Page Down", ("Next",), HYOJI_SU),
                                     ("Page Up", ("Prior",), -HYOJI_SU), ("Home", ("Home",), None),
                                     ("←", ("Left",), -1)):
                shown = today if days is None else shown + datetime.timedelta(days=days)
                self.say_day(desktop, what, keys, shown)

            # A notch of the wheel towards the user, the pointer on the chart.
            box = chart.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            shown += datetime.timedelta(days=1)
            self.say_day(desktop, "a wheel notch", lambda: desktop.xdotool(
                "mousemove", str(box.x + box.width // 2), str(box.y + box.height // 2), "click", "5"), shown)

            # Typing in the day field, then back to the chart: the next step
            # is the chart's, not the field's.
            desktop.keys("Tab", "Tab", "Tab")
            wait_for("the focus in the day field", lambda: has(fields["日"], pyatspi.STATE_FOCUSED))
            typed = "27" if text_of(fields["日"]) != "27" else "28"
            desktop.fill(typed)
            wait_for(f"the day field reading {typed!r}", lambda: text_of(fields["日"]) == typed)
            since = len(self.reader.spoken())
            desktop.keys("shift+Tab", "shift+Tab", "shift+Tab")
            wait_for("the focus back on the chart", lambda: has(chart, pyatspi.STATE_FOCUSED))
            self.chart_presented(since, "the chart taking the focus again", shown)
            shown += datetime.timedelta(days=1)
            self.say_day(desktop, f"→ after typing {typed!r} in 日", ("Right",), shown)
            # Orca's "where am I" (the number pad's Enter) is on the chart, not
            # the day field: it names the chart, or says the day (Orca 43 is
            # on the day's item). Orca 48 gives the chart's description as it
            # read it when the chart took the focus.
            since = len(self.reader.spoken())
            desktop.keys("KP_Enter")
            said = self.reader.wait_for_texts(
                since, lambda texts: any(CHART_NAME in t or heard_as(t) == self.wanted(shown) for t in texts) and texts,
                "where am I, on the chart", STEP_SECONDS)
            log(f"where am I: Orca says {said}")

            self.read_the_list(desktop, app, main, chart, shown)

            desktop.keys("ctrl+x")
            code = program.wait(30 * SLOW)
            if code != 0:
                raise Failure(f"exit code after Ctrl+X: {code}\n{program.output()}")

    def report(self):
        if self.reader:
            reasons = self.reader.reasons()  # Orca ended first
            print("orca: what Orca said:\n" + "\n".join("  " + t for t in self.reader.lines()), flush=True)
            print("orca: from Orca's debug log:\n" + "\n".join("  " + t for t in reasons), flush=True)


def main():
    if len(sys.argv) != 2:
        print("usage: test_orca.py PROGRAM", file=sys.stderr)
        return 2
    code = own_display_and_session([sys.executable] + sys.argv, "1024x768", QT_QPA_PLATFORM="xcb")
    if code is not None:
        return code
    with tempfile.TemporaryDirectory(prefix="pemu-orca-") as folder:
        scenario = Scenario(os.path.abspath(sys.argv[1]), folder)
        return run_bounded("each step of the chart's walk said by Orca", 240 * SLOW, scenario.run, scenario.report)


if __name__ == "__main__":
    sys.exit(main())
