"""The eight column files as they must read, and the crisp brake, computed
independently of the program: exact rational grades on the grid, rounded
once to a double and written with six significant digits."""

from fractions import Fraction

SPEEDS = range(0, 41, 4)
DISTANCES = range(0, 1001, 20)
BRAKES = range(0, 11)

# (lower foot, peak, upper foot) of the six sets.
SPEED_NEAR_20 = (12, 20, 28)
DISTANCE_NEAR_700 = (500, 700, 900)
BRAKE_NEAR_4 = (2, 4, 6)
SPEED_NEAR_28 = (20, 28, 36)
DISTANCE_NEAR_500 = (300, 500, 700)
BRAKE_NEAR_5 = (3, 5, 7)


def grade(triangle, x):
    lower, peak, upper = triangle
    if lower <= x <= peak:
        return 1 - Fraction(peak - x, peak - lower)
    if peak <= x <= upper:
        return 1 - Fraction(x - peak, upper - peak)
    return Fraction(0)


def rule_output(speed_set, distance_set, brake_set, s, d, b):
    return grade(brake_set, b) * min(grade(speed_set, s), grade(distance_set, d))


def text(value):
    return "%g" % float(value)


def column_lines():
    """The eight columns, each a list of 6171 value texts in grid order."""
    columns = [[] for _ in range(8)]
    for s in SPEEDS:
        for d in DISTANCES:
            for b in BRAKES:
                rule1 = rule_output(SPEED_NEAR_20, DISTANCE_NEAR_700, BRAKE_NEAR_4, s, d, b)
                values = (s, grade(SPEED_NEAR_20, s), d, grade(DISTANCE_NEAR_700, d),
                          b, grade(BRAKE_NEAR_4, b), rule1, total_mui(s, d, b))
                for column, value in zip(columns, values):
                    column.append(text(value))
    return columns


def total_mui(s, d, b):
    return max(rule_output(SPEED_NEAR_20, DISTANCE_NEAR_700, BRAKE_NEAR_4, s, d, b),
               rule_output(SPEED_NEAR_28, DISTANCE_NEAR_500, BRAKE_NEAR_5, s, d, b))


def crisp_brakes():
    """{(speed, distance): the centroid of Total_Mui over the brake samples,
    exact, or None where no rule fires} for the 561 (speed, distance) points."""
    crisp = {}
    for s in SPEEDS:
        for d in DISTANCES:
            grades = [total_mui(s, d, b) for b in BRAKES]
            weight = sum(grades)
            crisp[(s, d)] = sum(b * g for b, g in zip(BRAKES, grades)) / weight if weight else None
    return crisp


def column_files(line_end):
    """The bytes of "fout1.txt" to "fout8.txt"."""
    return [b"".join(line.encode() + line_end for line in column) for column in column_lines()]
