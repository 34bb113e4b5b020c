"""The 35 lengths a reader must say, by view: each label's name, and its
value for a stature by the program's own rule (the stature times the
proportion, rounded to a 64-bit significand and then to a float, both to
nearest-even; shown with one decimal, half up)."""

from fractions import Fraction

# (code, proportion, name), in the order of the layout.
STANDING = (
    ("La1", "0.936", "Altura dos olhos"),
    ("La2", "0.87", "Altura do queixo"),
    ("La3", "0.818", "Altura dos ombros"),
    ("La4", "0.63", "Altura do cotovelo"),
    ("La5", "0.485", "Altura do punho"),
    ("La6", "0.377", "Altura da ponta dos dedos"),
    ("La11", "0.13", "Altura da cabeça"),
    ("Ve1", "0.129", "Meia largura dos ombros"),
    ("Ve2", "0.186", "Comprimento do braço"),
    ("Ve3", "0.146", "Comprimento do antebraço"),
    ("Ve4", "0.108", "Comprimento da mão"),
    ("La10", "0.52", "Do topo da cabeça à virilha"),
    ("Ve5", "0.259", "Largura dos ombros"),
    ("Ve6", "0.174", "Largura do peito"),
    ("Ve7", "0.191", "Largura dos quadris"),
    ("Ve8", "0.039", "Altura do tornozelo"),
    ("La7", "0.285", "Altura do joelho"),
    ("La8", "0.53", "Altura do quadril"),
    ("La9", "0.72", "Altura do peito"),
    ("Ve9", "0.055", "Largura dos pés"),
    ("Ve10", "0.152", "Comprimento dos pés"),
)

SEATED = (
    ("V1", "0.795", "Do assento à ponta dos dedos, com o braço erguido"),
    ("V2", "0.523", "Do assento ao topo da cabeça"),
    ("V3", "0.454", "Do assento à altura dos olhos"),
    ("V4", "0.249", "Do chão à parte de baixo da coxa, junto ao joelho"),
    ("V5", "0.311", "Do chão ao topo do joelho"),
    ("H1", "0.462", "Das costas à frente do punho fechado, com o braço estendido para a frente"),
    ("H2", "1.032", "De punho fechado a punho fechado, com os braços abertos para os lados"),
    ("H3", "0.229", "Largura dos ombros, assentado"),
    ("H4", "0.135", "Do assento à parte de baixo do cotovelo, com o antebraço na horizontal"),
    ("H5", "0.086", "Do assento ao topo da coxa"),
    ("H6", "0.28", "Das nádegas à parte de trás do joelho"),
    ("H7", "0.342", "Das nádegas à frente do joelho"),
    ("H8", "0.203", "Largura dos quadris, assentado"),
    ("H9", "0.256", "Largura por fora dos punhos fechados e antebraços"),
)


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
