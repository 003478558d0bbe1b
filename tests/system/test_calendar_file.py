#!/usr/bin/python3
"""The calendar of critical days, read back by readers that are not ours.

    test_calendar_file.py PROGRAM ICAL_READER [today]

The built program writes the critical days as an iCalendar file
(--output FILE.ics, no display); three readers read it back: Python's
icalendar, khal (imported, twice, into a khal of the test's own and then
listed) and libical's own parser with RFC 5545's restrictions (ICAL_READER,
ical_reader.cpp). Each must find every critical day the curves give, once,
with its summary and its sentence, and no other day; a second run the same
UIDs, other UIDs for another birth date on the same days; an alarm at the
time --remind gives, and none without it; the file's lines ended by CRLF,
folded at 75 octets without splitting a character; the last day a calendar
holds (3000-12-31) and a range past it refused with the earlier file kept.
With `today`, only the calendar from the program's today (the calendar run's
day when TEST_DAY is set).

The days and their sentences are the driver's oracle (driver.critical,
driver.rhythm_text), from datetime's dates.
"""

import datetime
import os
import re
import subprocess
import sys
import tempfile

import driver
from driver import SLOW, Failure, say

import icalendar

CALENDAR_NAME = "バイオリズムの要注意日"
# The last day a calendar holds (libical 3.0.16 takes no date after the year
# 3000): on it an event has no end, which RFC 5545 takes as one day.
LAST_DAY = datetime.date(3000, 12, 31)


# --- what the file should hold -------------------------------------------------

def summary(rhythms):
    """The event's summary for the names of a day's critical rhythms."""
    kind = driver.KINDS[len(rhythms)]
    return kind if len(rhythms) == 3 else kind + "：" + "・".join(rhythms)


def expected_days(birth, first, days):
    """(date, summary, sentence) of each critical day of `days` days from `first`."""
    out = []
    for k in range(days):
        date = first + datetime.timedelta(days=k)
        t = (date - birth).days
        rhythms = driver.critical(t)
        if rhythms:
            out.append((date, summary(rhythms), driver.rhythm_text(date, t)))
    return out


# --- the program and the readers -------------------------------------------------

class Run:
    def __init__(self, program, reader, work):
        self.program, self.reader, self.work = program, reader, work
        self.env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}

    def write(self, name, *args, code=0):
        """The program writes the calendar `name` in the work folder; its bytes."""
        path = os.path.join(self.work, name)
        run = subprocess.run(driver.program_command(self.program) + list(args) + ["--output", path], env=self.env,
                             capture_output=True, timeout=120 * SLOW, stdin=subprocess.DEVNULL)
        # The calendar run's tools/on-day says where it set the clock; the rest is the program's.
        err = "".join(line for line in run.stderr.decode("utf-8", "replace").splitlines(keepends=True)
                      if not line.startswith("on-day: "))
        if run.returncode != code:
            raise Failure(f"{' '.join(args)}: exit code {run.returncode}, not {code}: {err}")
        if code == 0 and err:
            raise Failure(f"{' '.join(args)}: said {err!r}")
        self.said = err
        if code != 0:
            return None
        with open(path, "rb") as f:
            return f.read()

    def libical(self, path):
        """libical's reading: the calendar's name, the faults it found, and
        each event as (date, summary, description, uid, alarms)."""
        run = subprocess.run([self.reader, path], capture_output=True, timeout=120 * SLOW)
        if run.returncode != 0:
            raise Failure(f"libical could not read {path}: {run.stderr.decode(errors='replace')}")
        name, errors, events = None, [], []
        for line in run.stdout.decode("utf-8").split("\n"):
            fields = line.split("\t")
            if fields[0] == "calendar":
                name = fields[1]
            elif fields[0] == "error":
                errors.append(fields[1])
            elif fields[0] == "event":
                start, end, is_date, title, description, uid, stamp, alarms = fields[1:]
                if is_date != "1":
                    raise Failure(f"libical: the event {uid} is not on a date: {start} to {end}")
                day = datetime.datetime.strptime(start, "%Y%m%d").date()
                if (end != "-" or day != LAST_DAY) and (
                        day == LAST_DAY or datetime.datetime.strptime(end, "%Y%m%d").date() != day + datetime.timedelta(days=1)):
                    raise Failure(f"libical: the event of {day} ends {end}")
                if not re.fullmatch(r"\d{8}T\d{6}Z", stamp):
                    raise Failure(f"libical: the event of {day} is stamped {stamp!r}")
                events.append((day, title, description, uid, alarms))
        return name, errors, events


def check_lines(data, what):
    """CRLF after every line; none longer than 75 octets; each line whole
    UTF-8 on its own (no character split by the folding); folded lines go
    on with a space."""
    if not data.endswith(b"\r\n"):
        raise Failure(f"{what}: the file does not end with CRLF")
    lines = data[:-2].split(b"\r\n")
    for n, line in enumerate(lines, 1):
        if b"\n" in line or b"\r" in line:
            raise Failure(f"{what}: line {n} has a line break that is not CRLF")
        if len(line) > 75:
            raise Failure(f"{what}: line {n} is {len(line)} octets long")
        try:
            line.decode("utf-8")
        except UnicodeDecodeError:
            raise Failure(f"{what}: line {n} splits a character: {line!r}")
    folded = sum(1 for line in lines if line.startswith(b" "))
    return len(lines), folded


def read(component, name, what):
    """A property's value as icalendar reads it; a failure where it is not
    there or icalendar cannot read it."""
    value = component.get(name)
    if value is None:
        raise Failure(f"{what}: no {name} that icalendar can read in a {component.name}")
    return value.dt if hasattr(value, "dt") else value


def read_icalendar(data, what):
    """Python's icalendar: each event as (date, summary, description, uid,
    alarms as (action, trigger, related, description))."""
    calendar = icalendar.Calendar.from_ical(data)
    if str(calendar.get("X-WR-CALNAME")) != CALENDAR_NAME:
        raise Failure(f"{what}: the calendar is named {calendar.get('X-WR-CALNAME')!r}")
    if str(calendar.get("VERSION")) != "2.0" or not str(calendar.get("PRODID", "")):
        raise Failure(f"{what}: VERSION {calendar.get('VERSION')!r}, PRODID {calendar.get('PRODID')!r}")
    events = []
    for event in calendar.walk("VEVENT"):
        start = read(event, "DTSTART", what)
        end = read(event, "DTEND", what) if "DTEND" in event else None
        if isinstance(start, datetime.datetime) or isinstance(end, datetime.datetime):
            raise Failure(f"{what}: an event with a time: {start} to {end}")
        if end != (None if start == LAST_DAY else start + datetime.timedelta(days=1)) or "DURATION" in event:
            raise Failure(f"{what}: the event of {start} ends on {end}, lasts {event.get('DURATION')}")
        stamp = read(event, "DTSTAMP", what)
        if not isinstance(stamp, datetime.datetime) or stamp.utcoffset() != datetime.timedelta(0):
            raise Failure(f"{what}: the event of {start} is stamped {stamp!r}")
        if str(event.get("TRANSP")) != "TRANSPARENT":
            raise Failure(f"{what}: the event of {start} is not free time: {event.get('TRANSP')!r}")
        alarms = []
        for alarm in event.walk("VALARM"):
            trigger = read(alarm, "TRIGGER", what)
            alarms.append((str(read(alarm, "ACTION", what)), trigger, alarm["TRIGGER"].params.get("RELATED", "START"),
                           str(alarm.get("DESCRIPTION", ""))))
        events.append((start, str(read(event, "SUMMARY", what)), str(read(event, "DESCRIPTION", what)),
                       str(read(event, "UID", what)), alarms))
    return events


class Khal:
    """A khal of its own: its configuration, calendar folder and database in
    a folder of the test's, with a home and XDG folders there too."""

    def __init__(self, work):
        self.home = os.path.join(work, "khal")
        self.folder = os.path.join(self.home, "calendar")
        os.makedirs(self.folder)
        self.config = os.path.join(self.home, "config")
        with open(self.config, "w", encoding="utf-8") as f:
            f.write(f"""[calendars]
[[biorhythm]]
path = {self.folder}
type = calendar
[sqlite]
path = {os.path.join(self.home, "khal.db")}
[locale]
timeformat = %H:%M
dateformat = %Y-%m-%d
longdateformat = %Y-%m-%d
datetimeformat = %Y-%m-%d %H:%M
longdatetimeformat = %Y-%m-%d %H:%M
local_timezone = UTC
default_timezone = UTC
""")
        self.env = dict(os.environ, HOME=self.home, XDG_CONFIG_HOME=self.home, XDG_DATA_HOME=self.home,
                        XDG_CACHE_HOME=self.home, LC_ALL="C.UTF-8", TZ="UTC")

    def khal(self, *args):
        run = subprocess.run(["khal", "-c", self.config] + list(args), env=self.env, capture_output=True,
                             timeout=240 * SLOW, stdin=subprocess.DEVNULL)
        if run.returncode != 0:
            raise Failure(f"khal {' '.join(args)}: exit code {run.returncode}: {run.stderr.decode(errors='replace')}")
        return run.stdout.decode("utf-8")

    def days(self, first, last):
        """khal list from `first` to `last`: (date, title, description, uid) of each event."""
        out = self.khal("list", "--once", "--day-format", "", "--format",
                        "{start-date}\t{end-date}\t{all-day}\t{title}\t{description}\t{uid}",
                        first.isoformat(), last.isoformat())
        events = []
        for line in out.split("\n"):
            if not line.strip():
                continue
            start, end, all_day, title, description, uid = line.split("\t")
            if start != end or all_day != "True":
                raise Failure(f"khal: the event {title} of {start} is no single all-day event ({end}, {all_day})")
            events.append((datetime.date.fromisoformat(start), title, description, uid))
        return events


def compare(what, got, expected):
    """The events read, (date, summary, description, …), against the
    expected days: each there once, in any order, and no other."""
    have = sorted(e[:3] for e in got)
    want = sorted(expected)
    if have != want:
        missing = [e for e in want if e not in have]
        extra = [e for e in have if e not in want]
        raise Failure(f"{what}: {len(have)} events for {len(want)} critical days; "
                      f"missing {missing[:3]}, not critical {extra[:3]}")


def uids_by_day(events):
    uids = {}
    for e in events:
        uid = e[3]
        if not re.fullmatch(r"[0-9a-f]{64}", uid):
            raise Failure(f"the UID of {e[0]} is no hash: {uid!r}")
        uids[e[0]] = uid
    if len(set(uids.values())) != len(events):
        raise Failure("two events have the same UID")
    return uids


# --- the scenarios ---------------------------------------------------------------

def folding(run):
    """libical's folding of texts with no place to break but between
    characters (no space, colon or semicolon), characters of two, three and
    four octets, each starting at every offset: no line longer than 75
    octets, none with a character split, and each text read back whole."""
    texts = [("x" * shift) + (char * 60) for char in ("é", "要", "😀", "a要é😀") for shift in range(4)]
    calendar = subprocess.run([run.reader, "fold"] + texts, capture_output=True, timeout=60 * SLOW).stdout
    lines, folded = check_lines(calendar, "libical's folding")
    if folded < len(texts):
        raise Failure(f"libical's folding: {folded} lines folded for {len(texts)} long texts")
    got = [str(d) for d in icalendar.Calendar.from_ical(calendar).walk("VEVENT")[0].get("DESCRIPTION")]
    if got != texts:
        raise Failure(f"libical's folding: the texts read back are not those written: {got[:2]}")
    say(f"  {len(texts)} texts of up to {max(len(t.encode()) for t in texts)} octets in {lines} lines")


def calendars(run):
    say("libical folds long lines between characters, never inside one")
    folding(run)

    birth, first = datetime.date(1990, 5, 12), datetime.date(2027, 1, 1)
    year = expected_days(birth, first, 366)

    say("a year from 2027-01-01 for the birth date 1990-05-12, reminders at 09:00")
    data = run.write("year.ics", "--birth", "1990-05-12", "--date", "2027-01-01", "--remind", "09:00")
    lines, folded = check_lines(data, "year.ics")
    say(f"  {len(year)} critical days, {lines} lines, {folded} of them folded")
    if folded == 0:
        raise Failure("year.ics: no line folded (the descriptions are longer than a line)")
    hand = (datetime.date(2027, 1, 15), "要注意日：身体", "2027年1月15日：身体 +14%（要注意日）、感情 +22%、知性 -19%")
    if hand not in year:
        raise Failure(f"the oracle does not give 2027-01-15 as worked out by hand: {hand}")
    events = read_icalendar(data, "year.ics")
    compare("icalendar", events, year)
    for e in events:
        if e[4] != [("DISPLAY", datetime.timedelta(hours=9), "START", e[1])]:
            raise Failure(f"icalendar: the alarms of {e[0]}: {e[4]}")
    if b"\r\nTRIGGER:PT9H\r\n" not in data:
        raise Failure("year.ics has no TRIGGER:PT9H")
    uids = uids_by_day(events)
    path = os.path.join(run.work, "year.ics")
    name, errors, read = run.libical(path)
    if name != CALENDAR_NAME or errors:
        raise Failure(f"libical: the calendar {name!r}, faults {errors[:5]}")
    compare("libical", read, year)
    if any(e[4] != "DISPLAY/32400/START" for e in read) or uids_by_day(read) != uids:
        raise Failure(f"libical: other alarms or UIDs than icalendar's: {read[:2]}")

    say("khal: imported into a calendar of its own, twice (the second import updates), then listed")
    khal = Khal(run.work)
    for _ in range(2):
        khal.khal("import", "--batch", "-a", "biorhythm", path)
    listed = khal.days(first - datetime.timedelta(days=1), first + datetime.timedelta(days=367))
    compare("khal", listed, year)
    if uids_by_day(listed) != uids:
        raise Failure("khal: other UIDs than icalendar's")
    # The folder's events are its .ics files (khal 0.11.4 leaves its update's
    # temporary copies beside them, NAME.icsXXXXXXXX).
    kept = [name for name in os.listdir(khal.folder) if name.endswith(".ics")]
    if len(kept) != len(year):
        raise Failure(f"khal keeps {len(kept)} events for {len(year)} days")

    say("the same days again: the same UIDs")
    again = read_icalendar(run.write("again.ics", "-b", "1990-05-12", "-d", "2027-01-01", "--remind", "9:00"), "again.ics")
    if uids_by_day(again) != uids:
        raise Failure("a second run gives other UIDs")

    say("no --remind: no alarm; --remind 00:00 and 23:59 at the day's start and its last minute")
    plain = run.write("plain.ics", "-b", "1990-05-12", "-d", "2027-01-01", "--days", "40")
    if b"VALARM" in plain or any(e[4] for e in read_icalendar(plain, "plain.ics")):
        raise Failure("plain.ics has alarms")
    compare("plain.ics", read_icalendar(plain, "plain.ics"), expected_days(birth, first, 40))
    for time, seconds in (("00:00", 0), ("２３：５９", 23 * 3600 + 59 * 60)):
        data = run.write("remind.ics", "-b", "1990-05-12", "-d", "2027-01-01", "--days", "40", "--remind", time)
        alarms = {a for e in read_icalendar(data, "remind.ics") for a in e[4]}
        if {a[:3] for a in alarms} != {("DISPLAY", datetime.timedelta(seconds=seconds), "START")}:
            raise Failure(f"--remind {time}: the alarms {alarms}")
        _, errors, read = run.libical(os.path.join(run.work, "remind.ics"))
        if errors or {e[4] for e in read} != {f"DISPLAY/{seconds}/START"}:
            raise Failure(f"libical, --remind {time}: {errors[:3]} {[e[4] for e in read][:3]}")

    say("two births 21 252 days apart (the same critical days): other UIDs")
    early = datetime.date(1900, 1, 1)
    late = early + datetime.timedelta(days=21252)
    one = read_icalendar(run.write("early.ics", "-b", early.isoformat(), "-d", "2027-01-01", "--days", "60"), "early.ics")
    other = read_icalendar(run.write("late.ics", "-b", late.isoformat(), "-d", "2027-01-01", "--days", "60"), "late.ics")
    if [e[:2] for e in one] != [e[:2] for e in other] or not one:
        raise Failure(f"the births {early} and {late} have other critical days")
    if set(uids_by_day(one).values()) & set(uids_by_day(other).values()):
        raise Failure(f"the births {early} and {late} share UIDs")
    for e in one:
        if early.strftime("%Y%m%d") in e[3] or early.isoformat() in e[3]:
            raise Failure(f"the UID {e[3]} names the birth date")

    say("36 600 days from 2000-01-01 for the birth date 1900-01-01 (over 2100, which has no 29 February)")
    long = expected_days(early, datetime.date(2000, 1, 1), 36600)
    data = run.write("long.ics", "-b", "1900-01-01", "-d", "2000-01-01", "--days", "36600")
    check_lines(data, "long.ics")
    compare("icalendar, long.ics", read_icalendar(data, "long.ics"), long)
    _, errors, read = run.libical(os.path.join(run.work, "long.ics"))
    if errors:
        raise Failure(f"libical, long.ics: {errors[:5]}")
    compare("libical, long.ics", read, long)
    say(f"  {len(long)} critical days, {len(data)} bytes")

    say("up to 3000-12-31, the last day a calendar holds; a day past it refused, the earlier file kept")
    # Born 1904-01-01, 400 671 days before 3000-12-31 (17 420 · 23 + 11): 身体.
    born = datetime.date(1904, 1, 1)
    last = run.write("last.ics", "-b", born.isoformat(), "-d", "3000-01-01", "--days", "365")
    check_lines(last, "last.ics")
    days = expected_days(born, datetime.date(3000, 1, 1), 365)
    if days[-1][:2] != (LAST_DAY, "要注意日：身体"):
        raise Failure(f"the oracle does not give 3000-12-31 as critical for the birth date {born}: {days[-1]}")
    compare("last.ics", read_icalendar(last, "last.ics"), days)
    _, errors, read = run.libical(os.path.join(run.work, "last.ics"))
    if errors:
        raise Failure(f"libical, last.ics: {errors[:5]}")
    compare("libical, last.ics", read, days)
    for date in ("3000-01-01", "3000-12-31", "9999-01-01"):
        run.write("last.ics", "-b", born.isoformat(), "-d", date, "--days", "366", code=1)
        if run.said != ("pemu-biorhythm: カレンダーのファイルに書ける日は 3000年12月31日 までです。"
                        "表示する日か「--days」で、その日までにして下さい。\n"):
            raise Failure(f"past 3000-12-31 from {date}: said {run.said!r}")
        with open(os.path.join(run.work, "last.ics"), "rb") as f:
            if f.read() != last:
                raise Failure(f"the calendar refused from {date} changed the earlier file")


def today(run):
    """Without --date, the days from the program's today."""
    first = driver.program_today()
    say(f"a year from the program's today ({first}), the birth date 1990-05-12")
    data = run.write("today.ics", "--birth", "1990-05-12")
    check_lines(data, "today.ics")
    compare("icalendar", read_icalendar(data, "today.ics"), expected_days(datetime.date(1990, 5, 12), first, 366))
    _, errors, read = run.libical(os.path.join(run.work, "today.ics"))
    if errors:
        raise Failure(f"libical: {errors[:5]}")
    compare("libical", read, expected_days(datetime.date(1990, 5, 12), first, 366))


def main():
    if len(sys.argv) not in (3, 4) or sys.argv[3:] not in ([], ["today"]):
        print("usage: test_calendar_file.py PROGRAM ICAL_READER [today]", file=sys.stderr)
        return 2
    program, reader = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    with tempfile.TemporaryDirectory() as work:
        try:
            (today if sys.argv[3:] else calendars)(Run(program, reader, work))
        except Failure as e:
            say("FAILED: " + str(e))
            return 1
    say("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
