"""A header of tests/limits/ configured and built as a user does
(-DFUZZYBRAKE_RULE_BASE=...): one the program cannot take is refused when
configuring, in one line naming what is wrong; one it takes builds, and its
man page, package text and FIS file say what the program does.

    user_build_test.py --source DIR --work DIR --cmake CMAKE --generator G --cxx CXX HEADER_NAME
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "oracle"))
import rule_base_oracle  # noqa: E402

# Every header here, and the one line it is refused in (None: it is taken).
EXPECTED = {
    "no_rules.h": "the rule base has no rules: kRules[] needs one at least",
    "two_digits.h": "kSignificantDigits is too few: the grid's samples need 4 to be written exactly",
    "zero_step.h": "kSpeed: the grid's step must be above 0",
    "negative_step.h": "kDistance: the grid's step must be above 0",
    "uneven_step.h": "kSpeed: the grid's step does not divide last minus first, so the last is no sample",
    "reversed_grid.h": "kBrake: the grid's last sample is below its first",
    "one_sample.h": "kBrake: the grid has one sample (first and last are one); it needs two",
    "empty_name.h": "kDistance: the name is empty",
    "apostrophe_name.h": "kSpeed: the name has a character other than ASCII letters, digits, spaces and _-.+",
    "same_names.h": "kSpeed and kBrake: one name for two variables (fuzzylite reads only letters, digits, _ and .)",
    "sixty_five_rules.h": "the FIS file and the viewer page hold at most kMaxModelRules rules: kRules[] has more",
    "thirty_three_speed_sets.h": "the FIS file and the viewer page hold at most kMaxModelSets sets a variable: kRules[] "
                                 "has more distinct ones",
    # Finer than the page holds, which only a build with the page refuses.
    "too_fine_grid.h": None,
    "inline_sets.h": None,
    "negative_samples.h": None,
    "old_rule_in_a_comment.h": None,
}
COUNT_WORDS = "one two three four five six seven eight nine ten eleven twelve".split()


def run(command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, **kwargs)


class UserBuildTest(unittest.TestCase):
    def setUp(self):
        self.header = os.path.join(HERE, options.header)
        self.build = os.path.join(options.work, os.path.splitext(options.header)[0])
        shutil.rmtree(self.build, ignore_errors=True)
        self.configured = run([options.cmake, "-S", options.source, "-B", self.build, "-G", options.generator,
                               "-DCMAKE_CXX_COMPILER=" + options.cxx, "-DFUZZYBRAKE_RULE_BASE=" + self.header,
                               "-DBUILD_TESTING=OFF", "-DFUZZYBRAKE_VIEWER=OFF"])

    def test_header_is_held_to_its_line(self):
        self.assertIn(options.header, EXPECTED, "a header of tests/limits/ without its expected line here")
        expected = EXPECTED[options.header]
        if expected is not None:
            self.check_refused(expected)
        else:
            self.check_taken()

    def check_refused(self, expected):
        self.assertNotEqual(self.configured.returncode, 0, self.configured.stdout)
        errors = re.findall(r"CMake Error at [^\n]*\n(.*?)\nCall Stack", self.configured.stderr, flags=re.S)
        self.assertEqual(len(errors), 1, self.configured.stderr)
        # The refusal is one line, as it stands.
        self.assertEqual(errors[0].strip(), "%s: %s" % (self.header, expected))

    def check_taken(self):
        self.assertEqual(self.configured.returncode, 0, self.configured.stderr)
        built = run([options.cmake, "--build", self.build, "--parallel", "2", "--target", "fuzzybrake", "fis_file"])
        self.assertEqual(built.returncode, 0, built.stdout + built.stderr)
        evaluation = rule_base_oracle.Evaluation(rule_base_oracle.read_header(self.header))
        with self.subTest("the man page's example is what the program says"):
            with open(os.path.join(self.build, "packaging", "fuzzybrake.1"), encoding="utf-8") as f:
                page = f.read()
            example = page[page.index("$ \\fBfuzzybrake\\fP\n"):].split("\n")[1:8]
            typed = [re.fullmatch(r"\\fB(.*)\\fP", line).group(1) for line in example[1:6:2]]
            with tempfile.TemporaryDirectory() as folder:
                said = run([os.path.join(self.build, "fuzzybrake")], input=" ".join(typed) + "\nok\n", cwd=folder)
            self.assertEqual(said.stdout.splitlines(), example[0:6:2] + [example[6]])
            point = tuple(int(t) for t in typed)
            self.assertEqual(example[6], evaluation.answer(*point))
            # The example is the grid point of the largest grade: some rule fires there.
            self.assertEqual(evaluation.total_mui(*point), max(evaluation.total_mui(*p)
                                                               for p in evaluation.grid_points()))
        with self.subTest("the package counts the rules"):
            with open(os.path.join(self.build, "CPackConfig.cmake"), encoding="utf-8") as f:
                word = COUNT_WORDS[len(evaluation.rule_base.rules) - 1]
                article = "an" if word[0] in "aeio" and word != "one" else "a"
                self.assertIn("evaluates %s %s-rule fuzzy relation" % (article, word), f.read())
        with self.subTest("the FIS file is the oracle's"):
            with open(os.path.join(self.build, "share", "fuzzybrake", "fuzzybrake.fis"), encoding="utf-8") as f:
                self.assertEqual(f.read(), evaluation.fis_text())


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    for name in ("source", "work", "cmake", "generator", "cxx"):
        parser.add_argument("--" + name, required=True)
    parser.add_argument("header")
    options, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest)
