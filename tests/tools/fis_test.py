#!/usr/bin/env python3
"""share/fuzzybrake.fis in Octave's fuzzy-logic toolkit: evaluated at the 561
(speed, distance) points with 11 output samples, its aggregated output must
equal fout8.txt at every grid point, and its crisp output the control surface
that fuzzybrake-plot writes; and what Octave gives where the FIS file cannot
say what the program does (where no rule fires, and with its own default
count of output samples) must be what the README says.

    fis_test.py PROGRAM PLOT_TOOL FIS_FILE OCTAVE [unittest options]

Run it with the interpreter that has matplotlib and numpy.
"""

import csv
import math
import os
import subprocess
import sys
import tempfile
import unittest

PROGRAM = TOOL = FIS = OCTAVE = ""  # set from the command line
EVALUATE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "evaluate_fis.m")
# The files hold six significant digits; every grade on the grid is a
# multiple of 0.05, so agreement to 1e-9 is agreement exactly.
TOLERANCE = 1e-9


def octave(*arguments, cwd=None):
    done = subprocess.run([OCTAVE, "--no-gui", "--quiet", "--norc"] + list(arguments), capture_output=True,
                          cwd=cwd)
    if done.returncode != 0:
        raise AssertionError("Octave failed: " + done.stderr.decode())
    return done.stdout.decode()


class FisFileTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        with tempfile.TemporaryDirectory(prefix="fuzzybrake-fis-") as run:
            subprocess.run([PROGRAM], input=b"20 700 4 ok\n", cwd=run, capture_output=True, check=True)
            subprocess.run([sys.executable, TOOL, "--fis", FIS, run], capture_output=True, check=True)
            evaluated = os.path.join(run, "octave.txt")
            octave(EVALUATE, FIS, evaluated, cwd=run)
            with open(os.path.join(run, "fout8.txt")) as f:
                cls.total_mui = [float(line) for line in f]
            with open(os.path.join(run, "plots", "control-surface.csv"), newline="") as f:
                cls.surface = {(int(s), int(d)): b for s, d, b in list(csv.reader(f))[1:]}
            with open(evaluated) as f:
                cls.rows = [line.split() for line in f]

    def test_octave_evaluates_every_point(self):
        self.assertEqual(len(self.rows), 561)

    def test_aggregated_output_is_total_mui(self):
        for k, row in enumerate(self.rows):
            speed, distance = int(row[0]), int(row[1])
            with self.subTest(speed=speed, distance=distance):
                aggregated = [float(v) for v in row[3:]]
                expected = self.total_mui[11 * k:11 * k + 11]
                self.assertEqual(len(aggregated), 11)
                for a, e in zip(aggregated, expected):
                    self.assertAlmostEqual(a, e, delta=TOLERANCE)

    def test_crisp_output_is_the_control_surface(self):
        for row in self.rows:
            speed, distance, crisp = int(row[0]), int(row[1]), float(row[2])
            with self.subTest(speed=speed, distance=distance):
                table = self.surface.get((speed, distance))
                if math.isnan(crisp):
                    self.assertEqual(table, "")
                else:
                    self.assertNotIn(table, (None, ""))
                    self.assertAlmostEqual(float(table), crisp, delta=TOLERANCE)

    def test_what_octave_says_that_the_fis_file_cannot(self):
        # The README's figures: NaN where no rule fires, and at (24, 520) the
        # program's 11 brake samples against Octave's default of 101.
        cases = [
            ("[0 0], fis, 11", "NaN"),
            ("[0 0], fis", "NaN"),
            ("[24 520], fis, 11", "4.90476"),
            ("[24 520], fis", "4.93"),
        ]
        for call, expected in cases:
            with self.subTest(call):
                digits = 6 if "11" in call else 3
                said = octave("--eval", 'pkg load fuzzy-logic-toolkit; fis = readfis("%s"); '
                                        'printf("%%.%dg\\n", evalfis(%s));' % (FIS, digits, call))
                self.assertEqual(said.strip(), expected)


if __name__ == "__main__":
    PROGRAM, TOOL, FIS = (os.path.abspath(p) for p in sys.argv[1:4])
    OCTAVE = sys.argv[4]
    unittest.main(argv=sys.argv[:1] + sys.argv[5:], verbosity=1)
