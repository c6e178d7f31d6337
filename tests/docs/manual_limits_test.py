#!/usr/bin/env python3
"""The manual states the limits of the rule base, the FIS file and the page:
the most rules, sets, samples, points, characters of a name and bytes of a
FIS file. Each figure is read here from the constant that the code holds it
in, and the manual's sentence with that figure looked for, so that a changed
limit that the manual does not follow fails here, naming the sentence.

    manual_limits_test.py [unittest options]
"""

import os
import re
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
MANUAL = os.path.join(ROOT, "docs", "manual.md")
# Each limit by the header and the constant that holds it.
CONSTANTS = {
    "rules": ("src/fuzzy/rule_base_model.h", "kMaxModelRules"),
    "sets": ("src/fuzzy/rule_base_model.h", "kMaxModelSets"),
    "samples": ("src/fuzzy/rule_base_model.h", "kMaxModelSamples"),
    "points": ("src/fuzzy/rule_base_model.h", "kMaxModelGridPoints"),
    "name": ("src/fuzzy/plain_name.h", "kMaxNameLength"),
    "fis_bytes": ("src/text/fis_reader.h", "kMaxFisTextSize"),
    "field_inputs": ("src/fuzzy/fuzzy_system.h", "kMaxSystemInputs"),
    "field_outputs": ("src/fuzzy/fuzzy_system.h", "kMaxSystemOutputs"),
    "field_sets": ("src/fuzzy/fuzzy_system.h", "kMaxVariableSets"),
    "field_rules": ("src/fuzzy/fuzzy_system.h", "kMaxSystemRules"),
    "field_samples": ("src/fuzzy/fuzzy_system.h", "kDefaultFileSamples"),
    "fuzzylite_samples": ("src/fuzzy/fuzzy_system.h", "kFuzzyliteDefaultSamples"),
}
# The manual's sentences that state a limit, as the manual words them.
SENTENCES = [
    "the rules in `kRules[]` (one to {rules},",
    "at most {rules} rules and {sets} distinct sets a variable",
    "a grid of at most {points} points and {samples} samples a variable",
    "a name of 1 to {name} ASCII letters",
    "a rule can be added (up to {rules})",
    "up to {rules} rules and {sets} sets a variable",
    "not more than {fis_kib} KiB",
    "up to {field_inputs} inputs and {field_outputs} outputs, {field_sets} sets a variable and {field_rules} rules",
    "| `octave` (the default) | N points from its minimum to its maximum, the two ends weighed by half "
    "(the trapezoid rule), as Octave's `evalfis` | {field_samples} |",
    "| `fuzzylite` | the middles of N equal slices of the range, as fuzzylite's resolution | {fuzzylite_samples} |",
]


def constant(header, name):
    """The value of `name` in `header`: a number, or a product or shift of numbers."""
    with open(os.path.join(ROOT, header), encoding="utf-8") as f:
        found = re.search(r"\b%s = ([^;]+);" % name, f.read())
    if not found:
        raise AssertionError("%s: no constant %s" % (header, name))
    expression = re.sub(r"std::size_t\{(\d+)\}", r"\1", found.group(1))
    if not re.fullmatch(r"[\d\s*<+]+", expression):
        raise AssertionError("%s: %s = %s is not a plain number" % (header, name, found.group(1)))
    return eval(expression)


class ManualLimits(unittest.TestCase):
    def test_every_limit_the_manual_states_is_the_codes(self):
        with open(MANUAL, encoding="utf-8") as f:
            said = re.sub(r"\s+", " ", f.read())
        limits = {key: constant(*place) for key, place in CONSTANTS.items()}
        limits["fis_kib"] = limits.pop("fis_bytes") // 1024
        for sentence in SENTENCES:
            expected = sentence.format(**limits)
            with self.subTest(expected):
                if expected not in said:
                    self.fail("docs/manual.md does not say \"%s\", which the code's limits give" % expected)


if __name__ == "__main__":
    unittest.main(argv=sys.argv)
