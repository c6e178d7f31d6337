"""A cross build of a rule base of its own, beside the native build it packs
from: the zip's README speaks of the header's variables, and once the
native build is configured with another header the zip is refused, naming
both. The two builds are configured, and of the cross build only the
program is built.

    cross_rule_base_test.py --source DIR --work DIR --cmake CMAKE --toolchain FILE HEADER
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "oracle"))
import rule_base_oracle  # noqa: E402


def with_article(word):
    return ("an " if word[0] in "aeiou8" and not word.startswith("one") else "a ") + word


class CrossRuleBaseTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        shutil.rmtree(options.work, ignore_errors=True)
        cls.native, cls.cross = os.path.join(options.work, "native"), os.path.join(options.work, "cross")
        cls.environment = {k: v for k, v in os.environ.items() if k not in ("CC", "CXX")}
        for command in (cls.configure_native(options.header),
                        [options.cmake, "-S", options.source, "-B", cls.cross, "-DCMAKE_TOOLCHAIN_FILE=" + options.toolchain,
                         "-DFUZZYBRAKE_NATIVE_BUILD_DIR=" + cls.native] + cls.quiet(options.header)):
            cls.run_or_fail(command)

    @staticmethod
    def quiet(header):
        return ["-DBUILD_TESTING=OFF", "-DFUZZYBRAKE_VIEWER=OFF", "-DFUZZYBRAKE_RULE_BASE=" + header]

    @classmethod
    def configure_native(cls, header):
        return [options.cmake, "-S", options.source, "-B", cls.native] + cls.quiet(header)

    @classmethod
    def run_or_fail(cls, command):
        done = subprocess.run(command, capture_output=True, text=True, env=cls.environment)
        if done.returncode != 0:
            raise AssertionError("%s failed: %s" % (" ".join(command), done.stdout + done.stderr))

    def test_1_readme_names_the_variables_of_the_header(self):
        with open(os.path.join(self.cross, "packaging", "README.txt"), encoding="utf-8", newline="") as f:
            readme = f.read()
        self.assertNotIn("\n", readme.replace("\r\n", ""), "a line end of Windows on every line")
        words = re.sub(r"\s+", " ", readme)
        evaluation = rule_base_oracle.Evaluation(rule_base_oracle.read_header(options.header))
        prompted = [with_article(p[len("Write "):]) for p in evaluation.prompts()]
        self.assertIn("Answer the three prompts, each with a number and Enter: %s, %s and %s." % tuple(prompted), words)
        names = [v.name for v in evaluation.rule_base.variables]
        self.assertIn("commands that %s at that %s and %s." % (names[2], names[0], names[1]), words)
        self.assertIn("Total_Mui over %s and %s, one map per %s value" % tuple(names), words)
        self.assertIn("one line per point of the grid (%s, %s, %s)" % tuple(names), words)
        self.assertIn("control-surface.png (the %s that the rule base commands)" % names[2], words)

    def test_2_zip_refused_once_the_native_build_is_of_another_header(self):
        other = os.path.join(options.source, "src", "fuzzy", "braking_rules.h")
        self.run_or_fail(self.configure_native(other))
        self.run_or_fail([options.cmake, "--build", self.cross, "--target", "fuzzybrake", "fuzzybrake-eval", "--parallel", "2"])
        done = subprocess.run([options.cmake, "--install", self.cross, "--prefix", os.path.join(options.work, "zip")],
                              capture_output=True, text=True, env=self.environment)
        self.assertNotEqual(done.returncode, 0, done.stdout)
        self.assertIn("is now a build of %s, this one of %s: the zip would pack" % (other, options.header),
                      re.sub(r"\s+", " ", done.stderr))


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    for name in ("source", "work", "cmake", "toolchain"):
        parser.add_argument("--" + name, required=True)
    parser.add_argument("header")
    options, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest)
