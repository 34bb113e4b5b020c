"""The 35 lengths a reader must say, by view: each label's name, and its
value for a stature by the program's own rule (the stature times the
proportion, rounded to a 64-bit significand and then to a float, both to
nearest-even; shown with one decimal, half up)."""

import os
from fractions import Fraction

TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "proportions.txt")


def _read(view):
    """The table's rows of one view, as (code, proportion, name)."""
    rows = []
    with open(TABLE, encoding="utf-8") as table:
        for line in table:
            if line.strip() and not line.startswith("#"):
                row_view, code, proportion, name = line.split(None, 3)
                if row_view == view:
                    rows.append((code, proportion, name.strip()))
    return tuple(rows)


# (code, proportion, name), in the order of the layout.
STANDING = _read("standing")
SEATED = _read("seated")


def _round_bits(x, bits):
    """The positive x rounded to a significand of bits bits, ties to even."""
    e = x.numerator.bit_length() - x.denominator.bit_length() - bits
    while x / Fraction(2) ** e >= 2 ** bits:
        e += 1
    while x / Fraction(2) ** e < 2 ** (bits - 1):
        e -= 1
    return round(x / Fraction(2) ** e) * Fraction(2) ** e


def value(stature, proportion, separator=","):
    """The text of one length, as the program shows it."""
    stored = _round_bits(_round_bits(stature * _round_bits(Fraction(proportion), 64), 64), 24)
    tenths = int(stored * 10 + Fraction(1, 2))
    return "%d%s%d" % (tenths // 10, separator, tenths % 10)


def spoken(view, stature):
    """(name, what a reader says for it: "NAME: VALUE cm") for each length
    of the view (STANDING or SEATED)."""
    return [(name, "%s: %s cm" % (name, value(stature, proportion)))
            for _, proportion, name in view]


def names(view):
    return [name for _, _, name in view]
