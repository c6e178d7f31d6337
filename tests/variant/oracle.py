"""The variant rule base of braking_rules.h, evaluated here on its own: exact
rational grades of triangular sets, AND as the minimum, a rule's output as
its brake grade times its firing strength, Total_Mui as the largest output,
on the program's 6171-point grid, each number rounded once to a double and
written with six significant digits. Every expected value of the
variant_rule_base test comes from here."""

from fractions import Fraction

SPEEDS = range(0, 41, 4)
DISTANCES = range(0, 1001, 20)
BRAKES = range(0, 11)
VARIABLES = ("speed", "distance", "brake")

# Each rule's sets (lower foot, peak, upper foot) for speed, distance, brake.
RULES = [
    ((12, 20, 28), (500, 700, 900), (2, 4, 6)),
    ((20, 28, 36), (300, 450, 700), (3, 5, 7)),
    ((28, 36, 44), (100, 300, 500), (6, 8, 10)),
]


def grade(triangle, x):
    lower, peak, upper = triangle
    if x == peak:
        return Fraction(1)
    if lower <= x < peak:
        return Fraction(x - lower, peak - lower)
    if peak < x <= upper:
        return Fraction(upper - x, upper - peak)
    return Fraction(0)


def text(value):
    """A number as the program writes it (printf's %.6g)."""
    return "%g" % float(value)


def set_name(variable, triangle):
    return "%s near %s" % (variable, text(triangle[1]))


def firing(rule, s, d):
    speed_set, distance_set, _ = rule
    return min(grade(speed_set, s), grade(distance_set, d))


def outputs(s, d, b):
    """Each rule's output at one grid point."""
    return [grade(rule[2], b) * firing(rule, s, d) for rule in RULES]


def total_mui(s, d, b):
    return max(outputs(s, d, b))


def centroid(grades):
    """The centroid of grades over the brake samples, None where all are 0."""
    weight = sum(grades)
    return sum(b * g for b, g in zip(BRAKES, grades)) / weight if weight else None


def crisp_brake(s, d):
    return centroid([total_mui(s, d, b) for b in BRAKES])


def grid_points():
    """Every grid point in grid order: speed slowest, brake fastest."""
    return [(s, d, b) for s in SPEEDS for d in DISTANCES for b in BRAKES]


def column_lines():
    """The eight column files, each a list of 6171 line texts: the
    coordinates, rule 1's three grades and output, and Total_Mui."""
    speed_set, distance_set, brake_set = RULES[0]
    columns = [[] for _ in range(8)]
    for s, d, b in grid_points():
        rule_outputs = outputs(s, d, b)
        values = (s, grade(speed_set, s), d, grade(distance_set, d), b, grade(brake_set, b),
                  rule_outputs[0], max(rule_outputs))
        for column, value in zip(columns, values):
            column.append(text(value))
    return columns


def csv_bytes(rows):
    return b"".join(",".join(row).encode() + b"\r\n" for row in rows)


def grid_csv(columns):
    """grid.csv as fuzzybrake-plot writes it from the eight files."""
    header = ["speed", "distance", "brake", "mu_speed", "mu_distance", "mu_brake", "rule1_output", "total_mui"]
    order = [0, 2, 4, 1, 3, 5, 6, 7]
    return csv_bytes([header] + [list(row) for row in zip(*(columns[k] for k in order))])


def control_surface_csv(total_mui_lines):
    """control-surface.csv as fuzzybrake-plot writes it from fout8.txt: the
    centroid of the six-digit values the file holds, with 12 digits, empty
    where no rule fires."""
    rows = [["speed", "distance", "crisp_brake"]]
    per_pair = len(BRAKES)
    pairs = [(s, d) for s in SPEEDS for d in DISTANCES]
    for k, (s, d) in enumerate(pairs):
        brake = centroid([Fraction(v) for v in total_mui_lines[k * per_pair:(k + 1) * per_pair]])
        rows.append([str(s), str(d), "" if brake is None else "%.12g" % float(brake)])
    return csv_bytes(rows)


# Points of the query, each with why it is there: what the program prints
# and the page shows must follow the variant there.
QUERY_POINTS = [
    ((20, 700, 4), "rule 1 at its peak, as in the program's own rule base"),
    ((28, 460, 5), "just above the moved peak, which is off the grid: 0.96, with the old set 0.8"),
    ((28, 600, 5), "the moved set's wide upper edge: 0.4, with the old set 0.5"),
    ((28, 320, 5), "the moved set's narrow lower edge: 2/15"),
    ((28, 500, 5), "the old peak: 0.8 now"),
    ((36, 300, 8), "rule 3 alone at its peak: 0 with two rules"),
    ((32, 200, 7), "rule 3 alone on its edges: 0.5 x 0.5 x 0.5"),
    ((32, 400, 6), "rules 2 and 3 both fire; rule 2 decides at brake 6"),
    ((32, 320, 7), "rules 2 and 3 both fire, rule 2 in fifteenths: crisp brake 7.36842"),
    ((40, 300, 8), "rule 3's speed set past the end of the speed range: 0.5 at 40"),
    ((0, 0, 0), "no rule fires"),
]


def answer(point):
    return "Total_Mui = " + text(total_mui(*point))


def explanation(point):
    """What the page's explanation must say at a point: a line per rule
    with its firing strength and grades, then the outputs at the brake, the
    aggregate and the crisp brake, or that no rule fires."""
    s, d, b = point
    lines = []
    for number, rule in enumerate(RULES, start=1):
        lines.append("rule %d fires %s: speed %s, distance %s" % (
            number, text(firing(rule, s, d)), text(grade(rule[0], s)), text(grade(rule[1], d))))
    crisp = crisp_brake(s, d)
    if crisp is None:
        return lines, ["no rule fires"]
    gives = ["rule %d gives %s \u00d7 %s = %s" % (number, text(firing(rule, s, d)), text(grade(rule[2], b)),
                                                 text(grade(rule[2], b) * firing(rule, s, d)))
             for number, rule in enumerate(RULES, start=1)]
    return lines, [", ".join(gives), "Total_Mui = " + text(total_mui(s, d, b)), "crisp brake " + text(crisp)]


def rule_sentence(number, rule):
    """How the page's header names a rule."""
    names = [set_name(v, t) for v, t in zip(VARIABLES, rule)]
    return "rule %d, %s and %s give %s" % (number, names[0], names[1], names[2])


def set_names():
    return {variable: [set_name(variable, rule[v]) for rule in RULES] for v, variable in enumerate(VARIABLES)}
