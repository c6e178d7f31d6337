"""The variant rule bases, each a braking_rules.h in a folder of its own,
evaluated by the tests' one oracle (tests/oracle/rule_base_oracle.py),
which reads the header: every expected value of the variant_rule_base test
comes from here. What only this test needs is written below: the points to
ask, the plotting tool's tables and what each variant's page check expects.

    moved    (braking_rules.h beside this file): rule 2's distance set moved
             off its old peak, with edges of two widths, and a third rule
    renamed  (renamed/braking_rules.h): other names (velocity, gap,
             pressure), the first input in steps of 2, 8 significant digits
"""

import os
import sys
from fractions import Fraction

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "oracle"))
import rule_base_oracle  # noqa: E402
from rule_base_oracle import grade  # noqa: E402

FOLDERS = {"moved": HERE, "renamed": os.path.join(HERE, "renamed")}

# Points of the query, each with why it is there: what the program prints
# and the page shows must follow the variant there.
QUERY_POINTS = {
    "moved": [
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
    ],
    "renamed": [
        ((22, 640, 4), "rule 1 decides, at a velocity off a grid of 4s, in ninths: 8 digits"),
        ((28, 460, 5), "rule 2 decides, in fifteenths"),
        ((26, 560, 4), "both rules fire"),
        ((0, 0, 0), "no rule fires"),
    ],
}
# A point between the grid points for the renamed page: the first input off its grid of 2s.
RENAMED_BETWEEN = (23, 610)


class Variant:
    """One variant rule base and what the tests expect of a build with it."""

    def __init__(self, name):
        self.name = name
        self.folder = FOLDERS[name]
        self.header = os.path.join(self.folder, "braking_rules.h")
        self.page_check = os.path.join(self.folder, "page_check.mjs")
        self.evaluation = rule_base_oracle.Evaluation(rule_base_oracle.read_header(self.header))
        self.variables = tuple(v.name for v in self.evaluation.rule_base.variables)
        self.first_samples, self.second_samples, self.output_samples = (
            v.samples() for v in self.evaluation.rule_base.variables)
        # Each rule's sets (lower foot, peak, upper foot) by role.
        self.rules = [rule.sets for rule in self.evaluation.rule_base.rules]
        self.query_points = QUERY_POINTS[name]
        self.text = self.evaluation.text
        self.total_mui = self.evaluation.total_mui
        self.crisp = self.evaluation.crisp
        self.column_lines = self.evaluation.column_lines
        self.grid_points = self.evaluation.grid_points
        self.prompts = self.evaluation.prompts

    def answer(self, point):
        return self.evaluation.answer(*point)

    def page_set_name(self, triangle):
        """How the page and the plot tool name a set of the program's rules:
        by its peak, as the FIS file does."""
        return "near%s" % self.text(triangle[1])

    def page_set_names(self):
        return {variable: [self.page_set_name(rule[v]) for rule in self.rules]
                for v, variable in enumerate(self.variables)}

    def firing(self, rule, x, y):
        return min(grade(rule[0], x), grade(rule[1], y))

    # -- the plotting tool's tables ------------------------------------------------

    def grid_csv(self, columns):
        """grid.csv as fuzzybrake-plot writes it from the eight files."""
        header = list(self.variables) + ["mu_" + name for name in self.variables] + ["rule1_output", "total_mui"]
        order = [0, 2, 4, 1, 3, 5, 6, 7]
        return csv_bytes([header] + [list(row) for row in zip(*(columns[k] for k in order))])

    def control_surface_csv(self, total_mui_lines):
        """control-surface.csv as fuzzybrake-plot writes it from fout8.txt: the
        centroid of the values as the file writes them, with 12 digits, empty
        where no rule fires."""
        rows = [[self.variables[0], self.variables[1], "crisp_" + self.variables[2]]]
        per_pair = len(self.output_samples)
        pairs = [(x, y) for x in self.first_samples for y in self.second_samples]
        for k, (x, y) in enumerate(pairs):
            crisp = self.evaluation.centroid([Fraction(v) for v in total_mui_lines[k * per_pair:(k + 1) * per_pair]])
            rows.append([str(x), str(y), "" if crisp is None else "%.12g" % float(crisp)])
        return csv_bytes(rows)

    def tables(self):
        columns = self.column_lines()
        return {"grid.csv": self.grid_csv(columns), "control-surface.csv": self.control_surface_csv(columns[7])}

    # -- the page --------------------------------------------------------------------

    def rule_lines(self, x, y):
        """The explanation's line of each rule, up to its grades."""
        first, second = self.variables[:2]
        return ["rule %d fires %s: %s %s, %s %s" % (number, self.text(self.firing(rule, x, y)), first,
                                                   self.text(grade(rule[0], x)), second,
                                                   self.text(grade(rule[1], y)))
                for number, rule in enumerate(self.rules, start=1)]

    def explanation(self, point):
        """What the page's explanation must say at a grid point: a line per
        rule with its firing strength and grades, then the outputs there,
        the aggregate and the crisp output, or that no rule fires."""
        x, y, z = point
        crisp = self.crisp(x, y)
        if crisp is None:
            return self.rule_lines(x, y), ["no rule fires"]
        gives = ["rule %d gives %s \u00d7 %s = %s" % (number, self.text(self.firing(rule, x, y)),
                                                     self.text(grade(rule[2], z)),
                                                     self.text(grade(rule[2], z) * self.firing(rule, x, y)))
                 for number, rule in enumerate(self.rules, start=1)]
        return self.rule_lines(x, y), [", ".join(gives), self.answer(point),
                                       "crisp %s %s" % (self.variables[2], self.text(crisp))]

    def rule_sentence(self, number, rule):
        """How the page's header names a rule."""
        names = ["%s %s" % (self.variables[v], self.page_set_name(t)) for v, t in enumerate(rule)]
        return "rule %d, %s and %s give %s" % (number, names[0], names[1], names[2])

    def page_expected(self, write):
        """What this variant's page_check.mjs expects, as a JSON-ready record;
        `write(name, bytes)` keeps a file it names by path."""
        points = [{"point": list(point), "why": why, "answer": self.answer(point),
                   "ruleLines": self.explanation(point)[0], "says": self.explanation(point)[1]}
                  for point, why in self.query_points]
        tables = self.tables()
        if self.name == "moved":
            return {
                "ruleCount": len(self.rules),
                "points": points,
                "header": {
                    "includes": ["Three rules relate", "on a grid of %d points" % len(self.grid_points())] +
                                [self.rule_sentence(n, rule) for n, rule in enumerate(self.rules, start=1)],
                    "excludes": ["Two rules", "the two outputs"],
                },
                # The program's own sets that the variant moved or does not have:
                # named nowhere on the page.
                "nowhere": ["near500"],
                "setNames": self.page_set_names(),
                # The variant's variables, by which its page labels its controls.
                "names": list(self.variables),
                "downloads": {name: write("expected-" + name, content) for name, content in tables.items()},
            }
        x, y = RENAMED_BETWEEN
        totals = [self.total_mui(x, y, z) for z in self.output_samples]
        return {
            "names": list(self.variables),
            "digits": self.evaluation.rule_base.digits,
            "speeds": [str(v) for v in self.first_samples],
            "points": points,
            "between": {"at": [x, y], "ruleLines": self.rule_lines(x, y),
                        "crisp": "crisp %s %s" % (self.variables[2], self.text(self.evaluation.centroid(totals)))},
            "gridCsv": tables["grid.csv"].decode(),
        }


def csv_bytes(rows):
    return b"".join(",".join(row).encode() + b"\r\n" for row in rows)
