"""The zip's README of a rule base of its own speaks of its variables: a
native build and a cross build of the header configured (not built), the
cross build's README read.

    windows_readme_test.py --source DIR --work DIR --cmake CMAKE --toolchain FILE HEADER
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


class WindowsReadmeTest(unittest.TestCase):
    def test_readme_names_the_variables_of_the_header(self):
        shutil.rmtree(options.work, ignore_errors=True)
        native, cross = os.path.join(options.work, "native"), os.path.join(options.work, "cross")
        quiet = ["-DBUILD_TESTING=OFF", "-DFUZZYBRAKE_VIEWER=OFF", "-DFUZZYBRAKE_RULE_BASE=" + options.header]
        environment = {k: v for k, v in os.environ.items() if k not in ("CC", "CXX")}
        for command in ([options.cmake, "-S", options.source, "-B", native] + quiet,
                        [options.cmake, "-S", options.source, "-B", cross, "-DCMAKE_TOOLCHAIN_FILE=" + options.toolchain,
                         "-DFUZZYBRAKE_NATIVE_BUILD_DIR=" + native] + quiet):
            done = subprocess.run(command, capture_output=True, text=True, env=environment)
            self.assertEqual(done.returncode, 0, done.stderr)
        with open(os.path.join(cross, "packaging", "README.txt"), encoding="utf-8", newline="") as f:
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


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    for name in ("source", "work", "cmake", "toolchain"):
        parser.add_argument("--" + name, required=True)
    parser.add_argument("header")
    options, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest)
