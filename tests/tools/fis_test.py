#!/usr/bin/env python3
"""share/fuzzybrake.fis in Octave's fuzzy-logic toolkit and in fuzzylite:
evaluated at the program's grid points (the rule-base header's, as the
tests' oracle reads it), its aggregated output must equal fout8.txt at
every grid point, and Octave's
crisp output the control surface that fuzzybrake-plot writes; what Octave
gives where the FIS file cannot say what the program does (where no rule
fires, and with its own default count of output samples) must be what the
README says. The FIS files of other rule bases, such as the page writes for
an edited one (fis_cases), must read in both as the rule base they were
written from.

    fis_test.py PROGRAM PLOT_TOOL FIS_FILE RULE_BASE_HEADER OCTAVE FIS_CASES FUZZYLITE_EVALUATE [unittest options]

Run it with the interpreter that has matplotlib and numpy.
"""

import csv
from fractions import Fraction
import math
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "oracle"))
import rule_base_oracle  # noqa: E402

PROGRAM = TOOL = FIS = OCTAVE = FIS_CASES = FUZZYLITE = ""  # set from the command line
RULE_BASE = None  # the rule-base header's, read by the tests' oracle
SAMPLE_COUNTS = ()  # each variable's, by role
EVALUATE = os.path.join(HERE, "evaluate_fis.m")
# Other rule bases' grades are written with 17 digits, which give back the
# double; agreement to 1e-9 allows for the tools' own arithmetic.
TOLERANCE = 1e-9


def evaluations(fis_files, folder):
    """Each FIS file evaluated by Octave and by fuzzylite, side by side:
    {(file, "Octave" or "fuzzylite"): rows of speed, distance, crisp, grades,
    or what the tool said where it refused the file}."""
    running = {}
    for fis in fis_files:
        out = os.path.join(folder, os.path.basename(fis) + ".octave")
        running[fis, "Octave"] = (subprocess.Popen([OCTAVE, "--no-gui", "--quiet", "--norc", EVALUATE, fis, out]
                                                   + [str(count) for count in SAMPLE_COUNTS],
                                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, cwd=folder), out)
        running[fis, "fuzzylite"] = (subprocess.Popen([FUZZYLITE, fis], stdout=subprocess.PIPE,
                                                      stderr=subprocess.PIPE), None)
    rows = {}
    for key, (process, out) in running.items():
        said, complaint = process.communicate()
        if process.returncode != 0:
            rows[key] = "%s refused %s: %s" % (key[1], os.path.basename(key[0]), complaint.decode().strip())
            continue
        if out:
            with open(out) as f:
                said = f.read().encode()
        rows[key] = [line.split() for line in said.decode().splitlines()]
    return rows


def octave(*arguments, cwd=None):
    done = subprocess.run([OCTAVE, "--no-gui", "--quiet", "--norc"] + list(arguments), capture_output=True,
                          cwd=cwd)
    if done.returncode != 0:
        raise AssertionError("Octave failed: " + done.stderr.decode())
    return done.stdout.decode()


def near(value, expected):
    return abs(float(value) - float(expected)) <= TOLERANCE


def as_the_program_writes(value, expected):
    """A tool's double, written with the rule base's digits as the program
    writes its numbers, is the program's text."""
    return "%.*g" % (RULE_BASE.digits, float(value)) == expected


def assert_aggregated_output_is(test, rows, total_mui, same=near):
    """Rows of a tool's evaluation against Total_Mui in grid order, each
    grade held to its own by `same`; names the first point that differs."""
    if isinstance(rows, str):
        test.fail(rows)
    firsts, seconds, outputs = SAMPLE_COUNTS
    test.assertEqual(len(rows), firsts * seconds)
    for k, row in enumerate(rows):
        aggregated = row[3:]
        expected = total_mui[outputs * k:outputs * k + outputs]
        if len(aggregated) != outputs or not all(same(a, e) for a, e in zip(aggregated, expected)):
            test.fail("at (%s, %s): %s where Total_Mui is %s" % (row[0], row[1], aggregated, expected))


def crisp_tolerance(crisp):
    """How far the plot tool's crisp output may lie from a tool's exact one:
    the tool takes the centroid of the grades as the files write them, each
    within a relative 5e-d of its own (d the rule base's digits), which moves
    a centroid by at most that share of the output's range; and writes it
    with 12 digits."""
    rounding = 5 * 10.0 ** -RULE_BASE.digits
    output = RULE_BASE.variables[2]
    return rounding / (1 - rounding) * (output.last - output.first) + 1e-11 * abs(crisp)


class FisFileTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        with tempfile.TemporaryDirectory(prefix="fuzzybrake-fis-") as run:
            subprocess.run([PROGRAM], input=b"20 700 4 ok\n", cwd=run, capture_output=True, check=True)
            subprocess.run([sys.executable, TOOL, "--fis", FIS, run], capture_output=True, check=True)
            cls.evaluated = evaluations([FIS], run)
            with open(os.path.join(run, "fout8.txt")) as f:
                cls.total_mui = f.read().splitlines()
            with open(os.path.join(run, "plots", "control-surface.csv"), newline="") as f:
                cls.surface = {(float(x), float(y)): b for x, y, b in list(csv.reader(f))[1:]}
        cls.rows = cls.evaluated[FIS, "Octave"]
        if isinstance(cls.rows, str):
            raise AssertionError(cls.rows)

    def test_octave_evaluates_every_point(self):
        self.assertEqual(len(self.rows), SAMPLE_COUNTS[0] * SAMPLE_COUNTS[1])

    def test_aggregated_output_is_total_mui_in_octave_and_fuzzylite(self):
        for tool in ("Octave", "fuzzylite"):
            with self.subTest(tool):
                assert_aggregated_output_is(self, self.evaluated[FIS, tool], self.total_mui, as_the_program_writes)

    def test_crisp_output_is_the_control_surface(self):
        for row in self.rows:
            first, second, crisp = float(row[0]), float(row[1]), float(row[2])
            with self.subTest(first=first, second=second):
                table = self.surface.get((first, second))
                if math.isnan(crisp):
                    self.assertEqual(table, "")
                else:
                    self.assertNotIn(table, (None, ""))
                    self.assertAlmostEqual(float(table), crisp, delta=crisp_tolerance(crisp))

    def test_what_octave_says_that_the_fis_file_cannot(self):
        # What the manual tells of Octave: NaN where no rule fires, and where
        # two rules blend, the program's count of output samples against
        # Octave's default of 101. Point and values are the oracle's.
        evaluation = rule_base_oracle.Evaluation(RULE_BASE)
        pairs = evaluation.input_pairs()
        silent = next(pair for pair in pairs if evaluation.crisp(*pair) is None)
        blended = next((pair for pair in pairs
                        if sum(evaluation.firing(rule, *pair) > 0 for rule in RULE_BASE.rules) > 1),
                       next(pair for pair in pairs if evaluation.crisp(*pair) is not None))
        output = RULE_BASE.variables[2]
        default_samples = [output.first + Fraction(output.last - output.first, 100) * k for k in range(101)]
        grades = [evaluation.total_mui(*blended, z) for z in default_samples]
        at_default = sum(z * g for z, g in zip(default_samples, grades)) / sum(grades)
        point = lambda pair: "[%s %s]" % tuple(evaluation.text(v) for v in pair)  # noqa: E731
        count = SAMPLE_COUNTS[2]
        cases = [
            ("%s, fis, %d" % (point(silent), count), 6, "NaN"),
            ("%s, fis" % point(silent), 3, "NaN"),
            ("%s, fis, %d" % (point(blended), count), 6, "%.6g" % evaluation.crisp(*blended)),
            ("%s, fis" % point(blended), 3, "%.3g" % at_default),
        ]
        for call, digits, expected in cases:
            with self.subTest(call):
                said = octave("--eval", 'pkg load fuzzy-logic-toolkit; fis = readfis("%s"); '
                                        'printf("%%.%dg\\n", evalfis(%s));' % (FIS, digits, call))
                self.assertEqual(said.strip(), expected, "Octave's evalfis(%s)" % call)


class OtherRuleBasesTest(unittest.TestCase):
    """The FIS writer on rule bases other than the program's: a rule added as
    the page adds one, a rule given twice, corners of many digits and edges
    of 1e-9, a set past its variable's range."""

    def test_each_file_reads_as_its_rule_base_in_octave_and_fuzzylite(self):
        with tempfile.TemporaryDirectory(prefix="fuzzybrake-fis-cases-") as folder:
            subprocess.run([FIS_CASES, folder], check=True)
            files = sorted(os.path.join(folder, name) for name in os.listdir(folder) if name.endswith(".fis"))
            self.assertEqual(len(files), 4)
            evaluated = evaluations(files, folder)
            for fis in files:
                with open(fis[:-len(".fis")] + ".total-mui") as f:
                    total_mui = [float(line) for line in f]
                for tool in ("Octave", "fuzzylite"):
                    with self.subTest(os.path.basename(fis), tool=tool):
                        assert_aggregated_output_is(self, evaluated[fis, tool], total_mui)


if __name__ == "__main__":
    PROGRAM, TOOL, FIS, HEADER = (os.path.abspath(p) for p in sys.argv[1:5])
    OCTAVE, FIS_CASES, FUZZYLITE = sys.argv[5:8]
    RULE_BASE = rule_base_oracle.read_header(HEADER)
    SAMPLE_COUNTS = tuple(len(v.samples()) for v in RULE_BASE.variables)
    unittest.main(argv=sys.argv[:1] + sys.argv[8:], verbosity=1)
