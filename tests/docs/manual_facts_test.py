#!/usr/bin/env python3
"""The manual's section on the program's rule base states facts of it: the
sets, the peaks, where each rule fires alone and what it commands there,
where rules fire together and how the brake blends, how often no rule fires,
what Octave gives. Every sentence of the section that holds a figure is
worked out here from the rule-base header by the tests' oracle, in words
that hold for any number of rules, so that a change to the rule base that
the manual does not follow fails here, quoting the sentence as the manual
wraps it and the sentence the rule base gives in its place.

    manual_facts_test.py [unittest options]
"""

import os
import re
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tests", "oracle"))
import rule_base_oracle  # noqa: E402

HEADER = os.path.join(ROOT, "src", "fuzzy", "braking_rules.h")
MANUAL = os.path.join(ROOT, "docs", "manual.md")
SECTION = "### The program's rule base"



def plural(noun):
    """A variable's name for more than one of its values: speeds, velocities."""
    if noun.endswith("y") and noun[-2:-1] not in ("a", "e", "i", "o", "u", ""):
        return noun[:-1] + "ies"
    return noun + ("es" if noun.endswith(("s", "x", "ch", "sh")) else "s")

def listed(words):
    """'a', 'a and b', 'a, b and c'."""
    return words[0] if len(words) == 1 else ", ".join(words[:-1]) + " and " + words[-1]


def runs(values, samples):
    """The values, each a sample, as runs of neighbouring samples: [(first, last)]."""
    found = []
    for value in values:
        if found and samples.index(value) == samples.index(found[-1][1]) + 1:
            found[-1] = (found[-1][0], value)
        else:
            found.append((value, value))
    return found


class Facts:
    """The sentences of the section, as the rule base gives them."""

    def __init__(self, evaluation):
        self.e = evaluation
        self.rules = evaluation.rule_base.rules
        self.names = [v.name for v in evaluation.rule_base.variables]
        self.pairs = evaluation.input_pairs()
        self.firing = {pair: [evaluation.firing(rule, *pair) > 0 for rule in self.rules] for pair in self.pairs}

    def t(self, value):
        return self.e.text(value)

    def sentences(self):
        return [self.rule_list(), self.peaks(), self.alone(), *self.together(), self.silent(), self.octave()]

    def set_words(self, variable, triangle):
        return "%s near %s (%s)" % (self.names[variable], self.t(triangle[1]), ", ".join(self.t(v) for v in triangle))

    def rule_list(self):
        return "; ".join("- Rule %d: %s and %s give %s" % (n, *(self.set_words(v, rule.sets[v]) for v in range(3)))
                         for n, rule in enumerate(self.rules, start=1)) + "."

    def peaks(self):
        e, clauses = self.e, []
        for x, y, z in e.grid_points():
            if e.total_mui(x, y, z) != 1:
                continue
            full = ["%d" % n for n, rule in enumerate(self.rules, start=1)
                    if e.firing(rule, x, y) == 1 and rule_base_oracle.grade(rule.sets[2], z) == 1]
            verb = "fire fully" if len(full) > 1 else "fires fully"
            if clauses:
                verb = "do" if len(full) > 1 else "does"
            clauses.append("at (%s, %s) with %s %s, where rule%s %s %s" % (
                self.t(x), self.t(y), self.names[2], self.t(z), "s" if len(full) > 1 else "", listed(full), verb))
        if not clauses:
            return "The relation reaches 1 at no grid point."
        return "The relation peaks " + (", ".join(clauses[:-1]) + ", and " + clauses[-1] if len(clauses) > 1
                                        else clauses[0]) + "."

    def where(self, chosen):
        """The pairs `chosen` by speed: whole speeds where they are every pair
        at which a rule fires, else the runs of distances."""
        first, second = self.e.first.samples(), list(self.e.second.samples())
        whole, parts = [], []
        for x in first:
            distances = [y for y in second if (x, y) in chosen]
            if not distances:
                continue
            if distances == [y for y in second if any(self.firing[x, y])]:
                whole.append(self.t(x))
            else:
                parts.append("%s %s %s" % (self.names[0], self.t(x), " and ".join(
                    "at %s %s" % (self.names[1], self.t(a)) if a == b else
                    "from %s %s to %s" % (self.names[1], self.t(a), self.t(b)) for a, b in runs(distances, second))))
        said = ["%s %s" % (plural(self.names[0]) if len(whole) > 1 else self.names[0], listed(whole))] if whole else []
        return ", and ".join(said + parts) if len(said + parts) < 3 else listed(said + parts)

    def alone(self):
        clauses = []
        for n in range(len(self.rules)):
            only = {pair for pair, fires in self.firing.items() if fires[n] and sum(fires) == 1}
            if not only:
                continue
            brakes = sorted({self.t(self.e.crisp(*pair)) for pair in only}, key=float)
            brake = brakes[0] if len(brakes) == 1 else "%s to %s" % (brakes[0], brakes[-1])
            clauses.append("%s where only rule %d %s (%s)" % (brake, n + 1, "does" if clauses else "fires",
                                                            self.where(only)))
        if not clauses:
            return "No rule fires alone."
        return "The control surface (the crisp %s) is %s." % (self.names[2], listed(clauses))

    def together(self):
        said = []
        for i in range(len(self.rules)):
            for j in range(i + 1, len(self.rules)):
                both = [pair for pair in self.pairs if self.firing[pair][i] and self.firing[pair][j]]
                if not both:
                    continue
                clauses = []
                for x in dict.fromkeys(x for x, _ in both):
                    at = [pair for pair in both if pair[0] == x]
                    first, last, middle = at[0], at[-1], at[len(at) // 2]
                    start, end = self.e.crisp(*first), self.e.crisp(*last)
                    how = ("stays at %s" % self.t(start) if self.t(start) == self.t(end) else
                           "blends from %s %s to %s" % (self.t(start), "down" if end < start else "up", self.t(end)))
                    clauses.append("at %s %s between %s %s and %s, where the %s %s, %s at %s %s" % (
                        self.names[0], self.t(x), plural(self.names[1]), self.t(first[1]), self.t(last[1]), self.names[2],
                        how, self.t(self.e.crisp(*middle)), self.names[1], self.t(middle[1])))
                said.append("Rules %d and %d fire together only %s." % (i + 1, j + 1, "; ".join(clauses)))
        return said

    def silent(self):
        count = sum(not any(fires) for fires in self.firing.values())
        return ("At %d of the %d (%s, %s) points (%d %%) no rule fires and the rule base commands nothing: "
                "the grey of the maps and the holes of the surface." % (
                    count, len(self.pairs), self.names[0], self.names[1], round(100 * count / len(self.pairs))))

    def octave(self):
        # The first pair where rules blend, where the count of output samples matters most.
        pair = next((p for p in self.pairs if sum(self.firing[p]) > 1),
                    next((p for p in self.pairs if any(self.firing[p])), self.pairs[0]))
        crisp = self.e.crisp(*pair)
        return "Octave's `evalfis` of the FIS file gives %s at (%s, %s) with the %d %s samples." % (
            "NaN" if crisp is None else self.t(crisp), self.t(pair[0]), self.t(pair[1]),
            len(self.e.output.samples()), self.names[2])


def folded(raw):
    """The text with emphasis dropped and each run of white space one space,
    and for each of its characters the offset in `raw` it comes from."""
    text, offsets, i = [], [], 0
    while i < len(raw):
        if raw.startswith("**", i):
            i += 2
            continue
        if raw[i].isspace():
            if text and text[-1] != " ":
                text.append(" ")
                offsets.append(i)
        else:
            text.append(raw[i])
            offsets.append(i)
        i += 1
    return "".join(text), offsets


class ManualFacts(unittest.TestCase):
    def test_every_figure_of_the_section_is_the_rule_base_s(self):
        with open(MANUAL, encoding="utf-8") as f:
            manual = f.read()
        start = manual.index(SECTION) + len(SECTION)
        end = manual.find("\n#", start)
        raw = manual[start:end]
        text, offsets = folded(raw)
        # A sentence ends at a full stop before a capital or the list's dash.
        bounds = [0] + [m.end() for m in re.finditer(r"\.\s(?=[A-Z-])", text)] + [len(text)]
        said = [(text[a:b].strip(), a) for a, b in zip(bounds, bounds[1:]) if text[a:b].strip()]
        expected = Facts(rule_base_oracle.Evaluation(rule_base_oracle.read_header(HEADER))).sentences()

        def as_wrapped(sentence, at):
            first = offsets[at]
            last = offsets[min(at + len(sentence), len(offsets)) - 1]
            line = manual.count("\n", 0, start + first) + 1
            return "docs/manual.md line %d says:\n    %s" % (line, raw[first:last + 1].replace("\n", "\n    "))

        stale = [(sentence, at) for sentence, at in said if re.search(r"\d", sentence) and sentence not in expected]
        missing = [sentence for sentence in expected if sentence not in {s for s, _ in said}]
        if stale or missing:
            lines = ["the section \"%s\" does not say what the rule base gives:" % SECTION.lstrip("# ")]
            # Each sentence the manual says beside the one of the same opening words the rule base gives.
            opening = lambda sentence: [w for w in sentence.split(" ") if not re.search(r"\d", w)][:3]  # noqa: E731
            for sentence, at in stale:
                lines.append(as_wrapped(sentence, at))
                given = next((m for m in missing if opening(m) == opening(sentence)), None)
                if given:
                    missing.remove(given)
                    lines.append("where the rule base gives:\n    %s" % given)
            lines += ["the rule base gives too:\n    %s" % sentence for sentence in missing]
            self.fail("\n".join(lines))


if __name__ == "__main__":
    unittest.main()
