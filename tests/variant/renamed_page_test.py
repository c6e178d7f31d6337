#!/usr/bin/env python3
"""The page built with a rule base of other names, another grid and more
digits (renamed/braking_rules.h: velocity, gap and pressure, velocity in
steps of 2, 8 significant digits), driven in Chromium and Firefox by
renamed/page_check.mjs: it must open, answer, explain and draw with those
names and no change of its own. Every expected value comes from the tests'
one oracle (tests/oracle/rule_base_oracle.py), which reads the same header.

    renamed_page_test.py --source DIR --build DIR --cmake CMAKE --generator NAME
        --node NODE --chromium CHROMIUM --firefox FIREFOX

Only the page is built, in a folder kept between runs.
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile
import unittest
from fractions import Fraction

HERE = os.path.dirname(os.path.abspath(__file__))
HEADER = os.path.join(HERE, "renamed", "braking_rules.h")
PAGE_CHECK = os.path.join(HERE, "renamed", "page_check.mjs")
sys.path.insert(0, os.path.join(HERE, "..", "oracle"))
import rule_base_oracle  # noqa: E402
from rule_base_oracle import grade  # noqa: E402

EVALUATION = rule_base_oracle.Evaluation(rule_base_oracle.read_header(HEADER))
NAMES = [v.name for v in EVALUATION.rule_base.variables]
RULES = EVALUATION.rule_base.rules
text = EVALUATION.text

# Grid points where each rule decides, one where both fire, and one where none does.
POINTS = [(22, 640, 4), (28, 460, 5), (26, 560, 4), (0, 0, 0)]
# A point between the grid points: the first input off its grid of 2s.
BETWEEN = (23, 610)

options = None


def rule_lines(x, y):
    """The explanation's line of each rule, up to its grades."""
    return ["rule %d fires %s: %s %s, %s %s" % (number, text(EVALUATION.firing(rule, x, y)), NAMES[0],
                                                text(grade(rule.sets[0], x)), NAMES[1], text(grade(rule.sets[1], y)))
            for number, rule in enumerate(RULES, start=1)]


def expected():
    points = []
    for x, y, z in POINTS:
        crisp = EVALUATION.written_crisp(x, y)
        says = ["no rule fires"] if crisp is None else ["crisp %s %s" % (NAMES[2], text(crisp))]
        points.append({"point": [x, y, z], "answer": EVALUATION.answer(x, y, z), "ruleLines": rule_lines(x, y),
                       "says": says})
    columns = EVALUATION.column_lines()
    header = NAMES + ["mu_" + name for name in NAMES] + ["rule1_output", "total_mui"]
    rows = [header] + [list(row) for row in zip(*(columns[k] for k in [0, 2, 4, 1, 3, 5, 6, 7]))]
    x, y = BETWEEN
    totals = [EVALUATION.total_mui(x, y, z) for z in EVALUATION.output.samples()]
    return {
        "names": NAMES,
        "digits": EVALUATION.rule_base.digits,
        "speeds": [str(v) for v in EVALUATION.first.samples()],
        "points": points,
        "between": {"at": list(BETWEEN), "ruleLines": rule_lines(x, y),
                    "crisp": "crisp %s %s" % (NAMES[2], text(EVALUATION.centroid(totals)))},
        "gridCsv": "".join(",".join(row) + "\r\n" for row in rows),
    }


class RenamedPageTest(unittest.TestCase):

    def test_page_follows_the_names_in_chromium_and_firefox(self):
        configure = [options.cmake, "-S", options.source, "-B", options.build, "-G", options.generator,
                     "-DCMAKE_BUILD_TYPE=Release", "-DFUZZYBRAKE_RULE_BASE=" + HEADER, "-DBUILD_TESTING=OFF",
                     "-DFUZZYBRAKE_WINDOWS_TESTS=OFF"]
        for command in (configure, [options.cmake, "--build", options.build, "--target", "viewer"]):
            done = subprocess.run(command, capture_output=True)
            self.assertEqual(done.returncode, 0, (done.stdout + done.stderr).decode(errors="replace"))
        page = os.path.join(options.build, "fuzzybrake-view.html")
        self.assertTrue(os.path.isfile(page), "the build made no page")
        with tempfile.TemporaryDirectory(prefix="fuzzybrake-renamed-") as work:
            path = os.path.join(work, "expected.json")
            with open(path, "w", encoding="utf-8") as f:
                json.dump(expected(), f, ensure_ascii=False, indent=1)
            environment = dict(os.environ, FUZZYBRAKE_VIEW_PAGE=page, FUZZYBRAKE_RENAMED_EXPECTED=path,
                               FUZZYBRAKE_VIEWER_PACKAGES=os.path.join(options.build, "viewer"),
                               CHROMIUM=options.chromium, FIREFOX=options.firefox)
            done = subprocess.run([options.node, "--test", PAGE_CHECK], capture_output=True, env=environment)
            self.assertEqual(done.returncode, 0, "page_check.mjs failed:\n" + (done.stdout + done.stderr).decode())


def main():
    global options
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    for name in ("source", "build", "cmake", "generator", "node", "chromium", "firefox"):
        parser.add_argument("--" + name, required=True)
    options, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest)


if __name__ == "__main__":
    main()
