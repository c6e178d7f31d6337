"""The variant rule base of braking_rules.h beside this file, evaluated on
its own by the tests' one oracle (tests/oracle/rule_base_oracle.py), which
reads the header: every expected value of the variant_rule_base test comes
from here. What only this test needs is written below: the plotting tool's
tables and the page's words."""

import os
import sys
from fractions import Fraction

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "oracle"))
import rule_base_oracle  # noqa: E402
from rule_base_oracle import grade  # noqa: E402,F401  (the test grades too)

HEADER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "braking_rules.h")
EVALUATION = rule_base_oracle.Evaluation(rule_base_oracle.read_header(HEADER))
SPEEDS, DISTANCES, BRAKES = (v.samples() for v in EVALUATION.rule_base.variables)
VARIABLES = tuple(v.name for v in EVALUATION.rule_base.variables)
# Each rule's sets (lower foot, peak, upper foot) for speed, distance, brake.
RULES = [rule.sets for rule in EVALUATION.rule_base.rules]

text = EVALUATION.text
total_mui = EVALUATION.total_mui
centroid = EVALUATION.centroid
crisp_brake = EVALUATION.crisp
grid_points = EVALUATION.grid_points
column_lines = EVALUATION.column_lines


def set_name(variable, triangle):
    return "%s near %s" % (variable, text(triangle[1]))


def firing(rule, s, d):
    return min(grade(rule[0], s), grade(rule[1], d))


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


def page_set_name(triangle):
    """How the page names a set of the program's rules: by its peak, as the
    FIS file does."""
    return "near%s" % text(triangle[1])


def rule_sentence(number, rule):
    """How the page's header names a rule."""
    names = ["%s %s" % (v, page_set_name(t)) for v, t in zip(VARIABLES, rule)]
    return "rule %d, %s and %s give %s" % (number, names[0], names[1], names[2])


def set_names():
    return {variable: [set_name(variable, rule[v]) for rule in RULES] for v, variable in enumerate(VARIABLES)}


def page_set_names():
    return {variable: [page_set_name(rule[v]) for rule in RULES] for v, variable in enumerate(VARIABLES)}
