#!/usr/bin/env python3
"""Writes the fuzz target's starting inputs into tests/fuzz/corpus/.

One small file per kind of input; the byte layouts are described at the top
of fuzz_core.cpp. Run it again after changing the list; the files it writes
are kept in the repository.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "corpus")
SEP = b"\xff"


def u(s):
    return s.encode("utf-8")


def today(y, m, d):
    """The four bytes that make today y-m-d (1900 <= y < 2200)."""
    off = y - 1900
    return bytes([off & 0xFF, off >> 8, m - 1, d - 1])


def texts(*ts):
    return SEP.join(t if isinstance(t, bytes) else u(t) for t in ts)


# '0': one text each.
TEXTS = {
    "empty": b"",
    "blanks": u(" \t\u3000 "),
    "lone_sign": b"-",
    "lone_plus": b"+",
    "lone_point": b".",
    "point_five": b".5",
    "five_point": b"5.",
    "minus_point_five": b"-.5",
    "thousands": b"1,234",
    "exponent": b"1e3",
    "hex": b"&H10",
    "fullwidth_12": u("\uff11\uff12"),
    "fullwidth_signed": u("\uff0d\uff11\uff12\uff0e\uff15"),
    "minus_sign_u2212": u("\u22125"),
    "ideographic_space": u("\u300012\u3000"),
    "tab_around": b"\t7\t",
    "inner_blank": b"1 2",
    "nul": b"\x00",
    "nul_inside": b"1\x002",
    "invalid_utf8": b"\xc3\x28",
    "lone_continuation": b"1\x80",
    "surrogate": b"\xed\xa0\x80",
    "overlong_zero": b"\xc0\xb0",
    "truncated_fullwidth": b"\xef\xbc",
    "digits_2000": b"9" * 2000,
    "zeros_then_one": b"0" * 1500 + b"1.5",
    "inf": b"inf",
    "nan": b"NaN",
    "max_half": b"32767.5",
    "min_half": b"-32768.5",
    "max": b"32767",
    "min": b"-32768",
    "minus_half": b"-0.5",
    "two_half": b"2.5",
    "just_below_half": b"0.49999999999999999999",
    "just_above_half": b"2.50000000000000000001",
    "leading_zeros": b"0005",
    "year": b"1990",
}

# '1': today, flags, birth texts, then the texts the checks get.
CHECKS = {
    "accepted_then_redisplay": today(2024, 6, 15) + b"\x01" + texts("1990", "5", "12", "2014", "3", "15"),
    "refused_month": today(2024, 6, 15) + b"\x01" + texts("1990", "13", "12", "1990", "5", "11"),
    "fullwidth_year": today(2024, 6, 15) + b"\x01" + texts("1990", "05", "12", "\uff11\uff19\uff19\uff10", "5", "12"),
    "leap_day_2100": today(2199, 12, 31) + b"\x01" + texts("2000", "2", "29", "2100", "2", "29"),
    "april_31": today(2024, 6, 15) + b"\x01" + texts("2001", "4", "30", "2014", "4", "31"),
    "year_999": today(2024, 6, 15) + b"\x01" + texts("1990", "5", "12", "999", "11.6", "28.6"),
    "five_digit_year": today(2024, 6, 15) + b"\x01" + texts("1990", "5", "12", "40000", "1", "1"),
    "made_up_state": today(2024, 6, 15) + b"\x02" + texts("abc", "\u22125", "", "2014", "2", "29"),
    "made_up_usable": today(2024, 6, 15) + b"\x02" + texts("-32767", "0.6", "-5", "2", "1", "1"),
    "rounded_after_today": today(2024, 1, 10) + b"\x01" + texts("2023.6", "12", "31", "2024", "12", "31"),
}

# One starting input for each way the two checks end, with today 2024-06-15
# and the birth date 1990-05-12 for the redisplay check. The birth-date
# dialog gets the second triple after the redisplay check, so each of these
# also runs it through the dialog's checks.
TODAY = today(2024, 6, 15)
for name, (y, m, d) in {
    "birth_year_1899": ("1899", "1", "1"),
    "birth_year_next": ("2025", "1", "1"),
    "birth_year_empty": ("", "1", "1"),
    "birth_month_empty": ("1990", "", "1"),
    "birth_month_13": ("1990", "13", "1"),
    "birth_month_0": ("1990", "0", "1"),
    "birth_day_empty": ("1990", "5", ""),
    "birth_day_0": ("1990", "5", "0"),
    "birth_day_32": ("1990", "5", "32"),
    "birth_april_31": ("2001", "4", "31"),
    "birth_june_30": ("2001", "6", "30"),
    "birth_september_30": ("2001", "9", "30"),
    "birth_november_30": ("2001", "11", "30"),
    "birth_february_29_leap": ("2000", "2", "29"),
    "birth_february_29_1900": ("1900", "2", "29"),
    "birth_february_28_5": ("2001", "2", "28.5"),
    "birth_later_month": ("2024", "7", "1"),
    "birth_later_day": ("2024", "6", "16"),
    "birth_today": ("2024", "6", "15"),
    "birth_fractions": ("1990.4", "4.6", "30.4"),
}.items():
    CHECKS[name] = TODAY + b"\x01" + texts("1990", "5", "12", y, m, d)
for name, (y, m, d) in {
    "redisplay_year_1989": ("1989", "12", "31"),
    "redisplay_year_not_number": ("19x0", "5", "12"),
    "redisplay_year_10000": ("10000", "1", "1"),
    "redisplay_month_empty": ("2014", "", "1"),
    "redisplay_month_12_4": ("2014", "12.4", "1"),
    "redisplay_month_before_birth": ("1990", "4", "30"),
    "redisplay_day_empty": ("2014", "3", ""),
    "redisplay_day_32": ("2014", "3", "32"),
    "redisplay_day_before_birth": ("1990", "5", "11"),
    "redisplay_birth_day": ("1990", "05", "12"),
    "redisplay_february_30": ("2014", "2", "30"),
    "redisplay_february_29_2100": ("2100", "2", "29"),
    "redisplay_february_29_2000": ("2000", "2", "29"),
    "redisplay_month_1_6": ("2014", "1.6", "31"),
    "redisplay_day_28_6": ("2014", "2", "28.6"),
}.items():
    CHECKS[name] = TODAY + b"\x01" + texts("1990", "5", "12", y, m, d)


def act_type(field, text):
    return bytes([0 + 8 * field]) + (text if isinstance(text, bytes) else u(text)) + SEP


def act_pick(field, index):
    return bytes([2 + 8 * field, index])


OK, CANCEL, OPEN, REDISPLAY, EXIT = b"\x03", b"\x04", b"\x05", b"\x06", b"\x07"

# '2': today, screen width, actions.
SCREEN_1024 = bytes([(1024 - 640) // 16])
ACTIONS = {
    "enter_and_redisplay": today(2024, 6, 15) + SCREEN_1024 + OPEN + act_type(3, "1990") + act_type(4, "5")
    + act_type(5, "12") + OK + act_type(0, "2014") + act_type(1, "3") + act_type(2, "15") + REDISPLAY + EXIT,
    "refused_cancel_reopen": today(2024, 6, 15) + SCREEN_1024 + OPEN + OK + OPEN + act_type(4, "13") + OK
    + CANCEL + OPEN + act_type(4, "2") + act_type(5, "30") + OK + act_type(5, "28") + OK + REDISPLAY,
    "picks": today(2024, 6, 15) + SCREEN_1024 + OPEN + act_pick(3, 34) + act_pick(4, 4) + act_pick(5, 11) + OK
    + act_pick(0, 10) + REDISPLAY + act_pick(1, 3) + act_pick(2, 30) + REDISPLAY,
    "april_31_and_999": today(2024, 6, 15) + bytes([200]) + OPEN + OK + act_type(1, "4") + act_type(2, "31")
    + REDISPLAY + act_type(0, "999") + REDISPLAY + act_type(0, "\uff12\uff10\uff12\uff14") + REDISPLAY,
    "narrow_screen": today(1900, 1, 1) + b"\x00" + OPEN + act_type(3, "1900") + act_type(4, "1") + act_type(5, "1")
    + OK + act_type(0, "32767") + act_type(1, "12") + act_type(2, "31") + REDISPLAY + EXIT,
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name in os.listdir(OUT):
        os.remove(os.path.join(OUT, name))
    for prefix, mode, table in (("text", b"0", TEXTS), ("checks", b"1", CHECKS), ("actions", b"2", ACTIONS)):
        for name, body in table.items():
            with open(os.path.join(OUT, f"{prefix}_{name}"), "wb") as f:
                f.write(mode + body)
    print(f"{len(os.listdir(OUT))} files in {OUT}")


if __name__ == "__main__":
    main()
