#!/usr/bin/env python3
"""share/fuzzybrake.fis in Octave's fuzzy-logic toolkit: evaluated at the 561
(speed, distance) points with 11 output samples, its aggregated output must
equal fout8.txt at every grid point, and its crisp output the control surface
that fuzzybrake-plot writes.

    fis_test.py PROGRAM PLOT_TOOL FIS_FILE

Run it with the interpreter that has matplotlib and numpy. Exits 77
(skipped) when Octave or its fuzzy-logic toolkit is missing.
"""

import csv
import math
import os
import shutil
import subprocess
import sys
import tempfile

EVALUATE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "evaluate_fis.m")
# The files hold six significant digits; every grade on the grid is a
# multiple of 0.05, so agreement to 1e-9 is agreement exactly.
TOLERANCE = 1e-9


def main():
    program, tool, fis = (os.path.abspath(p) for p in sys.argv[1:4])
    octave = shutil.which("octave-cli") or shutil.which("octave")
    if octave is None:
        print("SKIPPED: Octave is not installed (Debian packages octave octave-fuzzy-logic-toolkit)")
        return 77
    with tempfile.TemporaryDirectory(prefix="fuzzybrake-fis-") as run:
        subprocess.run([program], input=b"20 700 4 ok\n", cwd=run, capture_output=True, check=True)
        subprocess.run([sys.executable, tool, run], capture_output=True, check=True)
        evaluated = os.path.join(run, "octave.txt")
        done = subprocess.run([octave, "--no-gui", "--quiet", "--norc", EVALUATE, fis, evaluated],
                              capture_output=True, cwd=run)
        if done.returncode != 0 and b"package fuzzy-logic-toolkit" in done.stderr:
            print("SKIPPED: Octave's fuzzy-logic toolkit is missing (octave-fuzzy-logic-toolkit)")
            return 77
        if done.returncode != 0:
            print("FAIL  Octave could not evaluate the FIS file: " + done.stderr.decode())
            return 1
        with open(os.path.join(run, "fout8.txt")) as f:
            total_mui = [float(line) for line in f]
        with open(os.path.join(run, "plots", "control-surface.csv"), newline="") as f:
            surface = {(int(s), int(d)): b for s, d, b in list(csv.reader(f))[1:]}
        with open(evaluated) as f:
            rows = [line.split() for line in f]

    problems = []
    failed_points = 0
    if len(rows) != 561:
        problems.append("%d points evaluated, 561 due" % len(rows))
    for k, row in enumerate(rows):
        before = len(problems)
        speed, distance = int(row[0]), int(row[1])
        crisp = float(row[2])
        aggregated = [float(v) for v in row[3:]]
        expected = total_mui[11 * k:11 * k + 11]
        if len(aggregated) != 11 or any(abs(a - e) > TOLERANCE for a, e in zip(aggregated, expected)):
            problems.append("aggregated output at (%d, %d): %s, fout8.txt has %s"
                            % (speed, distance, aggregated, expected))
        table = surface.get((speed, distance))
        agrees = (table == "") if math.isnan(crisp) else (table not in (None, "")
                                                            and abs(float(table) - crisp) <= TOLERANCE)
        if not agrees:
            problems.append("crisp output at (%d, %d): %s, control-surface.csv has %r"
                            % (speed, distance, crisp, table))
        failed_points += len(problems) > before
    for problem in problems[:10]:
        print("FAIL  " + problem)
    print("%d passed, %d failed" % (len(rows) - failed_points, failed_points + (len(rows) != 561)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
