#!/usr/bin/env python3
"""Writes the fuzz target's starting inputs into tests/fuzz/corpus/.

One small file per shape of input (not per outcome: the target's properties
judge every outcome); the byte layouts are described at the top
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

# '1': today, flags, birth texts, then the texts the checks get. One input per
# shape of input; which of them a check accepts is for the target's
# properties to say, not for this list.
TODAY = today(2024, 6, 15)
ENTERED, MADE_UP, MADE_UP_FLAGGED = b"\x01", b"\x00", b"\x02"
CHECKS = {
    "plain": TODAY + ENTERED + texts("1990", "5", "12", "2014", "3", "15"),
    "leading_zeros": TODAY + ENTERED + texts("1990", "05", "012", "02014", "03", "015"),
    "fractions": TODAY + ENTERED + texts("1990.4", "4.6", "30.5", "2014.5", "11.6", "28.6"),
    "fullwidth": TODAY + ENTERED + texts("\uff11\uff19\uff19\uff10", "\uff15", "\uff11\uff12",
                                         "\uff12\uff10\uff11\uff14", "\uff13", "\uff11\uff15"),
    "blanks_and_breaks": TODAY + ENTERED + texts(" 1990\t", "\u30005", "12\r\n", "\t2014", "3 ", "\n15"),
    "signs": TODAY + ENTERED + texts("+1990", "-5", "\u221212", "-2014", "+3", "-15"),
    "empty": TODAY + ENTERED + texts("", "", "", "", "", ""),
    "letters": TODAY + ENTERED + texts("abc", "x", "1e3", "19x0", "&H3", "1,5"),
    "february": TODAY + ENTERED + texts("2000", "2", "29", "2100", "2", "29"),
    "year_lengths": TODAY + ENTERED + texts("1990", "5", "12", "999", "1", "1"),
    "five_digit_year": TODAY + ENTERED + texts("1990", "5", "12", "40000", "12", "31"),
    "long_texts": TODAY + ENTERED + texts("0" * 40 + "1990", "5." + "0" * 40, "12", "2014", "3", "15" + " " * 40),
    "today": today(2024, 1, 10) + ENTERED + texts("2024", "1", "10", "2024", "1", "11"),
    "made_up_state": TODAY + MADE_UP + texts("abc", "\u22125", "", "2014", "2", "29"),
    "made_up_flagged": TODAY + MADE_UP_FLAGGED + texts("-32767", "0.6", "-5", "2", "1", "1"),
}


def action_texts(code, y, m, d):
    return bytes([code]) + texts(y, m, d) + SEP


def act_pick(field, index):
    return bytes([2 + 4 * field, index])


def entry(y, m, d):
    return action_texts(0, y, m, d)


def redisplay(y, m, d):
    return action_texts(1, y, m, d)


EXIT = b"\x03"

# '2': today, screen width, then actions.
SCREEN_1024 = bytes([(1024 - 640) // 16])
ACTIONS = {
    "entry_then_redisplays": today(2024, 6, 15) + SCREEN_1024 + entry("1990", "5", "12")
    + redisplay("2014", "3", "15") + redisplay("1990", "5", "11") + EXIT,
    "entries_again": today(2024, 6, 15) + SCREEN_1024 + entry("1990", "13", "12") + entry("1990", "5", "12")
    + entry("2000", "2", "30") + redisplay("2014", "4", "31"),
    "picks": today(2024, 6, 15) + SCREEN_1024 + entry("2024", "6", "15") + act_pick(0, 10) + act_pick(1, 3)
    + act_pick(2, 30) + redisplay("2014", "12", "20"),
    "redisplay_first": today(2024, 6, 15) + bytes([200]) + redisplay("2014", "3", "15") + entry("1990", "5", "12"),
    "narrow_screen": today(1900, 1, 1) + b"\x00" + entry("1900", "1", "1") + redisplay("32767", "12", "31") + EXIT,
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name in os.listdir(OUT):
        os.remove(os.path.join(OUT, name))
    for prefix, mode, table in (("text", b"0", TEXTS), ("checks", b"1", CHECKS), ("sequence", b"2", ACTIONS)):
        for name, body in table.items():
            with open(os.path.join(OUT, f"{prefix}_{name}"), "wb") as f:
                f.write(mode + body)
    print(f"{len(os.listdir(OUT))} files in {OUT}")


if __name__ == "__main__":
    main()
