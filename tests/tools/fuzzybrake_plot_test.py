#!/usr/bin/env python3
"""tools/fuzzybrake-plot on the files of a real run, and on damaged copies of them.

    fuzzybrake_plot_test.py PROGRAM PLOT_TOOL

Run it with the interpreter that has matplotlib and numpy; the tool runs
under the same one. Ends with "N passed, N failed".
"""

import csv
import os
import shutil
import struct
import subprocess
import sys
import tempfile

OUTPUTS = ["memberships.png", "rule1-output.png", "total-mui.png", "control-surface.png",
           "grid.csv", "control-surface.csv"]
GRID_HEADER = ["speed", "distance", "brake", "mu_speed", "mu_distance", "mu_brake", "rule1_output",
               "total_mui"]
# The file behind each column of grid.csv.
GRID_FILES = ["fout1.txt", "fout3.txt", "fout5.txt", "fout2.txt", "fout4.txt", "fout6.txt", "fout7.txt",
              "fout8.txt"]
# The crisp brake worked out by hand: the centroid of Total_Mui over brake 0 to 10.
#   (24, 600): Total_Mui 0.25, 0.5, 0.5, 0.25 at brake 3 to 6: 6.75 / 1.5 = 4.5.
#   (20, 700): rule 1 alone, symmetric about brake 4; (28, 500): rule 2 alone, about 5.
CRISP = {(20, 700): "4", (28, 500): "5", (24, 600): "4.5", (0, 0): ""}
USERS_OWN = b"a picture of the user's own\n"


def png_size(path):
    with open(path, "rb") as f:
        header = f.read(24)
    if header[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", header[16:24])


def edit_lines(path, change):
    with open(path, "rb") as f:
        lines = f.read().split(b"\n")[:-1]
    with open(path, "wb") as f:
        f.write(b"".join(line + b"\n" for line in change(lines)))


def replace_line(number, text):
    def change(lines):
        lines[number - 1] = text
        return lines
    return change


def damage_line(name, number, text):
    return lambda folder: edit_lines(os.path.join(folder, name), replace_line(number, text))


# Damage to the files, and the message that must name it.
DAMAGES = [
    ("a missing file", lambda d: os.remove(os.path.join(d, "fout5.txt")), "%s/fout5.txt: missing"),
    ("a file too short", lambda d: edit_lines(os.path.join(d, "fout6.txt"), lambda lines: lines[:6000]),
     "%s/fout6.txt: 6000 lines where 6171 are due"),
    ("a line that is not a number", damage_line("fout4.txt", 17, b"abc"),
     '%s/fout4.txt: line 17: not a number: "abc"'),
    ("an empty line", damage_line("fout7.txt", 6171, b""), '%s/fout7.txt: line 6171: not a number: ""'),
    ("a negative distance", damage_line("fout3.txt", 12, b"-20"),
     '%s/fout3.txt: line 12: not a number: "-20"'),
    ("a grade above 1", damage_line("fout2.txt", 3, b"1.5"), "%s/fout2.txt: line 3: 1.5 is outside 0 to 1"),
    ("a speed past the grid", damage_line("fout1.txt", 6171, b"44"),
     "%s/fout1.txt: line 6171: 44 is outside 0 to 40"),
    ("a coordinate out of grid order", damage_line("fout3.txt", 12, b"40"),
     "%s/fout3.txt: line 12: 40 where the grid in grid order has 20"),
    ("a last line without its line end",
     lambda d: open(os.path.join(d, "fout8.txt"), "ab").truncate(os.path.getsize(os.path.join(d, "fout8.txt")) - 1),
     "%s/fout8.txt: line 6171: no line end"),
]


class Checks:
    def __init__(self):
        self.passed = self.failed = 0

    def report(self, name, problems):
        print(("FAIL  %s: %s" % (name, "; ".join(problems))) if problems else "PASS  " + name)
        self.passed += not problems
        self.failed += bool(problems)


def run_tool(tool, arguments, cwd=None):
    return subprocess.run([sys.executable, tool] + arguments, cwd=cwd, capture_output=True)


def read_column(folder, name):
    with open(os.path.join(folder, name), "rb") as f:
        return f.read().decode().splitlines()


def check_outputs(folder, done):
    """What a successful run of the tool must leave: every output, large
    enough, the tables equal to the files and the crisp brake right."""
    problems = []
    if done.returncode != 0:
        return ["status %d: %s" % (done.returncode, done.stderr.decode())]
    plots = os.path.join(folder, "plots")
    listed = [os.path.basename(line) for line in done.stdout.decode().splitlines()]
    if listed != OUTPUTS:
        problems.append("listed %s" % listed)
    for name in OUTPUTS:
        if not os.path.isfile(os.path.join(plots, name)):
            problems.append(name + " missing")
        elif name.endswith(".png"):
            size = png_size(os.path.join(plots, name))
            if size is None or size[0] < 1200 or size[1] < 800:
                problems.append("%s is %s, not at least 1200x800" % (name, size))
    if problems:
        return problems
    with open(os.path.join(plots, "grid.csv"), newline="") as f:
        rows = list(csv.reader(f))
    if rows[0] != GRID_HEADER:
        problems.append("grid.csv header %s" % rows[0])
    columns = [read_column(folder, name) for name in GRID_FILES]
    if rows[1:] != [list(row) for row in zip(*columns)]:
        problems.append("grid.csv differs from the files")
    with open(os.path.join(plots, "control-surface.csv"), newline="") as f:
        surface = list(csv.reader(f))
    if surface[0] != ["speed", "distance", "crisp_brake"] or len(surface) != 562:
        problems.append("control-surface.csv has %d rows under %s" % (len(surface) - 1, surface[0]))
    crisp = {(int(s), int(d)): b for s, d, b in surface[1:]}
    for point, expected in CRISP.items():
        if crisp.get(point) != expected:
            problems.append("crisp brake at %s is %r, expected %r" % (point, crisp.get(point), expected))
    return problems


def main():
    program, tool = (os.path.abspath(p) for p in sys.argv[1:3])
    checks = Checks()
    with tempfile.TemporaryDirectory(prefix="fuzzybrake-plot-") as work:
        run = os.path.join(work, "run")
        os.mkdir(run)
        done = subprocess.run([program], input=b"20 700 4 ok\n", cwd=run, capture_output=True)
        assert done.returncode == 0, done

        for label, arguments, cwd in (("a folder argument", [run], work), ("the current folder", [], run)):
            shutil.rmtree(os.path.join(run, "plots"), ignore_errors=True)
            checks.report("the outputs of a real run, " + label,
                          check_outputs(run, run_tool(tool, arguments, cwd)))

        crlf = os.path.join(work, "crlf")
        shutil.copytree(run, crlf, ignore=shutil.ignore_patterns("plots"))
        for n in range(1, 9):
            path = os.path.join(crlf, "fout%d.txt" % n)
            with open(path, "rb") as f:
                data = f.read()
            with open(path, "wb") as f:
                f.write(data.replace(b"\n", b"\r\n"))
        checks.report("files with CR LF line ends", check_outputs(crlf, run_tool(tool, [crlf])))

        # A reader of the list that has gone away: every file is still made.
        gone = os.path.join(work, "gone")
        shutil.copytree(run, gone, ignore=shutil.ignore_patterns("plots"))
        reader, writer = os.pipe()
        os.close(reader)
        done = subprocess.run([sys.executable, tool, gone], stdout=writer, stderr=subprocess.PIPE)
        os.close(writer)
        problems = [] if done.returncode == 1 else ["status %d" % done.returncode]
        if done.stderr != b"fuzzybrake-plot: cannot write standard output: Broken pipe\n":
            problems.append("stderr %r" % done.stderr)
        missing = [name for name in OUTPUTS if not os.path.isfile(os.path.join(gone, "plots", name))]
        checks.report("a list nobody reads still leaves every file", problems + ["missing " + n for n in missing])

        for extension, signature in (("svg", b"<?xml"), ("pdf", b"%PDF")):
            folder = os.path.join(work, extension)
            shutil.copytree(run, folder, ignore=shutil.ignore_patterns("plots"))
            done = run_tool(tool, [folder, "--format", extension])
            problems = [] if done.returncode == 0 else ["status %d" % done.returncode]
            for name in ("memberships", "rule1-output", "total-mui", "control-surface"):
                path = os.path.join(folder, "plots", name + "." + extension)
                if not os.path.isfile(path) or open(path, "rb").read(len(signature)) != signature:
                    problems.append(name + "." + extension + " missing or not " + extension)
            checks.report("--format " + extension, problems)

        # Damaged input is refused before anything is written; a plots folder
        # with a file of the user's own stays exactly as it was.
        for label, damage, message in DAMAGES:
            folder = os.path.join(work, "damaged")
            shutil.rmtree(folder, ignore_errors=True)
            shutil.copytree(run, folder, ignore=shutil.ignore_patterns("plots"))
            os.mkdir(os.path.join(folder, "plots"))
            with open(os.path.join(folder, "plots", "mine.png"), "wb") as f:
                f.write(USERS_OWN)
            damage(folder)
            done = run_tool(tool, [folder])
            problems = []
            if done.returncode != 1:
                problems.append("status %d" % done.returncode)
            expected = ("fuzzybrake-plot: " + message % folder).encode() + b"\n"
            if done.stderr != expected:
                problems.append("stderr %r, expected %r" % (done.stderr, expected))
            if os.listdir(os.path.join(folder, "plots")) != ["mine.png"] or \
                    open(os.path.join(folder, "plots", "mine.png"), "rb").read() != USERS_OWN:
                problems.append("the plots folder was changed: %s" % os.listdir(os.path.join(folder, "plots")))
            checks.report("refuses " + label, problems)
    print("%d passed, %d failed" % (checks.passed, checks.failed))
    return 1 if checks.failed else 0


if __name__ == "__main__":
    sys.exit(main())
