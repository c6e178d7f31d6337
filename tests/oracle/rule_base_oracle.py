"""A rule base evaluated here on its own, apart from the program: exact
rational grades of triangular sets, AND as the minimum, a rule's output as
its output grade times its firing strength, Total_Mui as the largest
output, each number rounded once to a double and written with the rule
base's significant digits. The rule base itself is that of a rule-base
header (src/fuzzy/braking_rules.h, or a variant of it) as the compiler reads
it, through the facts that generators/rule_base_facts.cc built from it
writes, so that a change to the header reaches the expected values of every
test, and the golden files under tests/golden/ show what it changed.
"""

import glob
import hashlib
import json
import os
import shlex
import subprocess
import tempfile
from dataclasses import dataclass, field
from fractions import Fraction
from typing import List, Optional, Tuple

Triangle = Tuple[Fraction, Fraction, Fraction]  # lower foot, peak, upper foot
# The identifiers of the three variables in a header, by role: first input,
# second input, output.
VARIABLE_IDENTIFIERS = ("kSpeed", "kDistance", "kBrake")
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
FACTS_SOURCE = os.path.join(ROOT, "generators", "rule_base_facts.cc")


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
    # What a test calls the three sets; the compiled header keeps no names of sets.
    set_identifiers: Tuple[str, str, str] = field(default=("", "", ""), compare=False)


@dataclass(frozen=True)
class RuleBase:
    variables: Tuple[Variable, Variable, Variable]
    rules: Tuple[Rule, ...]
    digits: int


class HeaderError(Exception):
    """The compiler refuses the header, or the facts made of it cannot be read."""


def _compiler():
    return shlex.split(os.environ.get("CXX") or "c++")


def _facts_json(header):
    """The header's facts as the compiler reads it: generators/rule_base_facts.cc
    built from it and run, its JSON kept in a cache keyed by every source."""
    key = hashlib.sha256()
    for path in [os.path.abspath(header), FACTS_SOURCE] + sorted(glob.glob(os.path.join(ROOT, "src", "fuzzy", "*.h"))):
        key.update(path.encode() + b"\0")
        with open(path, "rb") as f:
            key.update(f.read())
    key.update(" ".join(_compiler()).encode())
    cache = os.path.join(tempfile.gettempdir(), "fuzzybrake-rule-base-facts-%d" % os.getuid())
    os.makedirs(cache, exist_ok=True)
    kept = os.path.join(cache, key.hexdigest() + ".json")
    if os.path.exists(kept):
        with open(kept, encoding="utf-8") as f:
            return f.read()
    with tempfile.TemporaryDirectory(dir=cache) as work:
        program = os.path.join(work, "rule_base_facts")
        quoted = os.path.abspath(header).replace("\\", "\\\\").replace('"', '\\"')
        built = subprocess.run(_compiler() + ["-std=c++17", "-I", os.path.join(ROOT, "src"),
                                              '-DFUZZYBRAKE_RULE_BASE_FILE="%s"' % quoted, FACTS_SOURCE, "-o", program],
                               capture_output=True, text=True)
        if built.returncode != 0:
            errors = [line for line in built.stderr.splitlines() if "error" in line] or [built.stderr.strip()]
            raise HeaderError("%s: %s" % (header, errors[0]))
        ran = subprocess.run([program], capture_output=True, text=True)
        if ran.returncode != 0:
            raise HeaderError("%s: the facts program failed (%d): %s" % (header, ran.returncode, ran.stderr))
        with open(os.path.join(work, "facts.json"), "w", encoding="utf-8") as f:
            f.write(ran.stdout)
        os.replace(os.path.join(work, "facts.json"), kept)
    return ran.stdout


def read_facts(text, where="the facts") -> RuleBase:
    """A rule base from the JSON that generators/rule_base_facts.cc writes."""
    try:
        facts = json.loads(text)
        variables = tuple(Variable(v["name"], v["first"], v["step"], v["last"]) for v in facts["variables"])
        rules = tuple(Rule(tuple(tuple(Fraction(corner) for corner in triangle) for triangle in rule))
                      for rule in facts["rules"])
        return RuleBase(variables, rules, facts["digits"])
    except (ValueError, KeyError, TypeError) as e:
        raise HeaderError("%s: not the rule-base facts: %s" % (where, e)) from e


def read_header(path) -> RuleBase:
    """The rule base of a rule-base header, as the compiler reads it, or of
    the facts file (rule_base_facts.json) that a build wrote of its header."""
    if path.endswith(".json"):
        with open(path, encoding="utf-8") as f:
            return read_facts(f.read(), path)
    return read_facts(_facts_json(path), path)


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
