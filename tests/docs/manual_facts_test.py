#!/usr/bin/env python3
"""The manual's section on the program's rule base states facts of it: the
sets, the peaks, where the rules overlap, how often no rule fires, the crisp
brakes of the blend. Each is worked out here from the rule-base header by
the tests' oracle and looked for in the manual, so that a change to the rule
base that the manual does not follow fails here, naming the sentence.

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


def section_text():
    """The section's prose with its line breaks and emphasis folded away."""
    with open(MANUAL, encoding="utf-8") as f:
        manual = f.read()
    start = manual.index(SECTION)
    end = manual.find("\n#", start + len(SECTION))
    return re.sub(r"\s+", " ", manual[start:end].replace("**", ""))


class ManualFacts(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.said = section_text()
        cls.evaluation = rule_base_oracle.Evaluation(rule_base_oracle.read_header(HEADER))
        cls.rules = cls.evaluation.rule_base.rules
        cls.names = [v.name for v in cls.evaluation.rule_base.variables]

    def assertSays(self, fragment):
        if fragment not in self.said:
            self.fail("docs/manual.md, \"%s\": the rule base gives '%s', which the section does not say"
                      % (SECTION.lstrip("# "), fragment))

    def text(self, value):
        return self.evaluation.text(value)

    def set_words(self, variable, triangle):
        return "%s near %s (%s)" % (self.names[variable], self.text(triangle[1]),
                                    ", ".join(self.text(v) for v in triangle))

    def test_each_rule_with_its_sets(self):
        for number, rule in enumerate(self.rules, start=1):
            with self.subTest(rule=number):
                words = [self.set_words(v, rule.sets[v]) for v in range(3)]
                self.assertSays("Rule %d: %s and %s give %s" % (number, *words))

    def test_where_the_relation_peaks(self):
        e = self.evaluation
        peaks = [(x, y, z) for x, y, z in e.grid_points() if e.total_mui(x, y, z) == 1]
        self.assertTrue(peaks)
        for x, y, z in peaks:
            self.assertSays("at (%s, %s) with %s %s" % (self.text(x), self.text(y), self.names[2], self.text(z)))

    def test_how_often_no_rule_fires(self):
        pairs = self.evaluation.input_pairs()
        silent = sum(self.evaluation.crisp(x, y) is None for x, y in pairs)
        self.assertSays("At %d of the %d (%s, %s) points (%d %%) no rule fires" % (
            silent, len(pairs), self.names[0], self.names[1], round(100 * silent / len(pairs))))

    def test_the_blend_where_both_rules_fire(self):
        e = self.evaluation
        both = [(x, y) for x, y in e.input_pairs() if all(e.firing(rule, x, y) > 0 for rule in self.rules)]
        speeds = sorted({x for x, _ in both})
        self.assertEqual(len(speeds), 1, "the section speaks of one speed where both rules fire")
        first, last = both[0], both[-1]
        middle = both[len(both) // 2]
        self.assertSays("Both fire only at %s %s between %ss %s and %s, where the %s blends from %s down to %s, "
                        "%s at %s %s" % (self.names[0], self.text(speeds[0]), self.names[1], self.text(first[1]),
                                         self.text(last[1]), self.names[2], self.text(e.crisp(*first)),
                                         self.text(e.crisp(*last)), self.text(e.crisp(*middle)), self.names[1],
                                         self.text(middle[1])))
        self.assertSays("%ss %s to %s grade above 0 in both %s sets" % (
            self.names[1], self.text(first[1]), self.text(last[1]), self.names[1]))
        self.assertSays("gives %s at (%s, %s)" % (self.text(e.crisp(*first)), self.text(first[0]),
                                                  self.text(first[1])))


if __name__ == "__main__":
    unittest.main()
