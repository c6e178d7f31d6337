"""A rule base evaluated here on its own, apart from the program: exact
rational grades of triangular sets, AND as the minimum, a rule's output as
its output grade times its firing strength, Total_Mui as the largest
output, each number rounded once to a double and written with the rule
base's significant digits. The rule base itself is read from a rule-base
header (src/fuzzy/braking_rules.h, or a variant of it), so that a change to
the header reaches the expected values of every test, and the golden files
under tests/golden/ show what it changed.
"""

import re
from dataclasses import dataclass
from fractions import Fraction
from typing import List, Optional, Tuple

Triangle = Tuple[Fraction, Fraction, Fraction]  # lower foot, peak, upper foot
# The identifiers of the three variables in a header, by role: first input,
# second input, output.
VARIABLE_IDENTIFIERS = ("kSpeed", "kDistance", "kBrake")


@dataclass(frozen=True)
class Variable:
    name: str
    first: int
    step: int
    last: int

    def samples(self):
        return range(self.first, self.last + 1, self.step)


@dataclass(frozen=True)
class Rule:
    sets: Tuple[Triangle, Triangle, Triangle]  # first input's, second input's, output's
    set_identifiers: Tuple[str, str, str]


@dataclass(frozen=True)
class RuleBase:
    variables: Tuple[Variable, Variable, Variable]
    rules: Tuple[Rule, ...]
    digits: int


class HeaderError(Exception):
    """The header does not define a rule base in the form this reader knows."""


def _strip_comments(text):
    return re.sub(r"//[^\n]*|/\*.*?\*/", "", text, flags=re.S)


def _number(text):
    # The double that the compiler makes of the literal, exactly.
    return Fraction(float(text.strip()))


def read_header(path) -> RuleBase:
    with open(path, encoding="utf-8") as f:
        text = _strip_comments(f.read())
    variables = {}
    for identifier, name, first, step, last in re.findall(
            r'FuzzyVariable\s+(\w+)\s*\{\s*"([^"]*)"\s*,\s*\{\s*(-?\d+)\s*,\s*(-?\d+)\s*,\s*(-?\d+)\s*\}\s*\}', text):
        variables[identifier] = Variable(name, int(first), int(step), int(last))
    missing = [v for v in VARIABLE_IDENTIFIERS if v not in variables]
    if missing:
        raise HeaderError("%s: no variable %s" % (path, ", ".join(missing)))
    sets = {}
    for identifier, corners in re.findall(r"TriangularSet\s+(\w+)\s*\{([^}]*)\}", text):
        values = corners.split(",")
        if len(values) != 3:
            raise HeaderError("%s: set %s has not three corners" % (path, identifier))
        sets[identifier] = tuple(_number(v) for v in values)
    listed = re.search(r"FuzzyRule\s+kRules\s*\[\s*\]\s*=\s*\{(.*?)\}\s*;", text, flags=re.S)
    if not listed:
        raise HeaderError("%s: no kRules[]" % path)
    rules = []
    for entry in re.findall(r"\{([^}]*)\}", listed.group(1)):
        names = tuple(n.strip() for n in entry.split(","))
        unknown = [n for n in names if n not in sets]
        if len(names) != 3 or unknown:
            raise HeaderError("%s: the rule {%s} does not name three sets" % (path, entry.strip()))
        rules.append(Rule(tuple(sets[n] for n in names), names))
    digits = re.search(r"kSignificantDigits\s*=\s*(\d+)", text)
    if not digits:
        raise HeaderError("%s: no kSignificantDigits" % path)
    return RuleBase(tuple(variables[v] for v in VARIABLE_IDENTIFIERS), tuple(rules), int(digits.group(1)))


def grade(triangle: Triangle, x) -> Fraction:
    lower, peak, upper = triangle
    if x == peak:
        return Fraction(1)
    if lower <= x < peak:
        return (x - lower) / (peak - lower)
    if peak < x <= upper:
        return (upper - x) / (upper - peak)
    return Fraction(0)


class Evaluation:
    """Everything the tests expect of one rule base, worked out once."""

    def __init__(self, rule_base: RuleBase):
        self.rule_base = rule_base
        self.first, self.second, self.output = rule_base.variables

    # -- numbers -----------------------------------------------------------------

    def text(self, value) -> str:
        """A number as the program writes it: %g with the rule base's digits."""
        return "%.*g" % (self.rule_base.digits, float(value))

    def firing(self, rule: Rule, x, y) -> Fraction:
        return min(grade(rule.sets[0], x), grade(rule.sets[1], y))

    def outputs(self, x, y, z) -> List[Fraction]:
        return [grade(rule.sets[2], z) * self.firing(rule, x, y) for rule in self.rule_base.rules]

    def total_mui(self, x, y, z) -> Fraction:
        return max(self.outputs(x, y, z))

    def centroid(self, grades) -> Optional[Fraction]:
        """The centroid of grades over the output samples, None where all are 0."""
        weight = sum(grades)
        return sum(z * g for z, g in zip(self.output.samples(), grades)) / weight if weight else None

    def crisp(self, x, y) -> Optional[Fraction]:
        return self.centroid([self.total_mui(x, y, z) for z in self.output.samples()])

    def written_crisp(self, x, y) -> Optional[Fraction]:
        """The centroid of Total_Mui as written in the column file: what the
        plotting tool and the page compute from it."""
        return self.centroid([Fraction(self.text(self.total_mui(x, y, z))) for z in self.output.samples()])

    # -- the grid ----------------------------------------------------------------

    def grid_points(self):
        """Every grid point in grid order: the first input slowest, the output fastest."""
        return [(x, y, z) for x in self.first.samples() for y in self.second.samples() for z in self.output.samples()]

    def input_pairs(self):
        return [(x, y) for x in self.first.samples() for y in self.second.samples()]

    def column_lines(self):
        """The eight column files, each a list of line texts in grid order:
        the coordinates, rule 1's three grades and output, and Total_Mui."""
        rule1 = self.rule_base.rules[0]
        columns = [[] for _ in range(8)]
        for x, y, z in self.grid_points():
            outputs = self.outputs(x, y, z)
            values = (x, grade(rule1.sets[0], x), y, grade(rule1.sets[1], y), z, grade(rule1.sets[2], z),
                      outputs[0], max(outputs))
            for column, value in zip(columns, values):
                column.append(self.text(value))
        return columns

    # -- the console -------------------------------------------------------------

    def prompt(self, variable: Variable) -> str:
        samples = [self.text(v) for v in variable.samples()]
        shown = samples if len(samples) <= 4 else samples[:3] + ["...", samples[-1]]
        return "Write %s (%s)" % (variable.name, ", ".join(shown).replace(", ...,", " ..."))

    def prompts(self):
        return [self.prompt(v) for v in self.rule_base.variables]

    def answer(self, x, y, z) -> str:
        return "Total_Mui = " + self.text(self.total_mui(x, y, z))

    # -- the FIS file ------------------------------------------------------------

    def named_sets(self):
        """Each variable's sets as the FIS file lists them, by role: once
        each, in the order the rules first pick them, named after their
        peaks ('near20', 'near20_2' for a second set of that peak), as
        (names, triangles, each rule's set number from 1)."""
        named = []
        for role in range(3):
            sets, names = [], []
            for rule in self.rule_base.rules:
                if rule.sets[role] not in sets:
                    name = "near" + exact_text(rule.sets[role][1])
                    taken = sum(1 for other in names if names_clash(other, name))
                    sets.append(rule.sets[role])
                    names.append(name if taken == 0 else "%s_%d" % (name, taken + 1))
            named.append((names, sets, [sets.index(rule.sets[role]) + 1 for rule in self.rule_base.rules]))
        return named

    def fis_text(self) -> str:
        """The rule base as a FIS file for Octave and fuzzylite: each
        variable's sets written once (named_sets), the program's methods,
        every number as it reads back to the same double."""
        rules = self.rule_base.rules
        lines = ["[System]", "Name='fuzzybrake'", "Type='mamdani'", "Version=2.0", "NumInputs=2", "NumOutputs=1",
                 "NumRules=%d" % len(rules), "AndMethod='min'", "OrMethod='max'", "ImpMethod='prod'",
                 "AggMethod='max'", "DefuzzMethod='centroid'"]
        numbers = []  # each rule's set numbers, by variable
        for section, variable, (names, sets, picked) in zip(("Input1", "Input2", "Output1"), self.rule_base.variables,
                                                             self.named_sets()):
            numbers.append(picked)
            lines += ["", "[%s]" % section, "Name='%s'" % variable.name,
                      "Range=[%s %s]" % (exact_text(variable.first), exact_text(variable.last)),
                      "NumMFs=%d" % len(sets)]
            lines += ["MF%d='%s':'trimf',[%s]" % (k, name, " ".join(exact_text(v) for v in triangle))
                      for k, (name, triangle) in enumerate(zip(names, sets), start=1)]
        lines += ["", "[Rules]"]
        lines += ["%d %d, %d (1) : 1" % tuple(by_role[r] for by_role in numbers) for r in range(len(rules))]
        return "\n".join(lines) + "\n"


def exact_text(value) -> str:
    """A number in the fewest digits that read back as the same double;
    a whole number written out."""
    number = float(value)
    if number.is_integer() and abs(number) < 1e17:
        return str(int(number))
    return repr(number)


def names_clash(a, b) -> bool:
    """Whether fuzzylite, which keeps only the letters, digits, '_' and '.'
    of a name, reads the two as one."""
    kept = lambda name: "".join(c for c in name if c.isalnum() or c in "_.")  # noqa: E731
    return kept(a) == kept(b)
