#!/usr/bin/env python3
"""fuzzybrake-plot on the files of a real run, on damaged copies of them,
on valid relations of unusual shape, and with a plots folder it cannot use.

    fuzzybrake_plot_test.py PROGRAM PLOT_TOOL VERSION [--fis FIS_FILE]
                            [--page VIEWER_FOLDER NODE] [--part K/N] [unittest options]

Run it with the interpreter that has matplotlib and numpy; the tool runs
under the same one. FIS_FILE is the rule base the tool is to find by itself
(default: where the tool looks for it, beside it or in ../share/).
VIEWER_FOLDER is the build's viewer folder (the page's scripts and its
module), which NODE runs to make the files the page writes for a rule base;
without it those cases are skipped. --part K/N runs the K-th of N parts of
the tests (the K-th, the (K+N)-th, ... by name), so that the test command
runs them side by side.
"""

import contextlib
import csv
import importlib.machinery
import importlib.util
import io
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import unittest
import zipfile
from unittest import mock

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "oracle"))
import golden  # noqa: E402  (the expected outputs, under tests/golden/)

PROGRAM = TOOL = VERSION = FIS = VIEWER = NODE = ""  # set from the command line
OUTPUTS = ["memberships.png", "rule1-output.png", "total-mui.png", "control-surface.png",
           "grid.csv", "control-surface.csv"]
# The file behind each column of grid.csv.
GRID_FILES = ["fout1.txt", "fout3.txt", "fout5.txt", "fout2.txt", "fout4.txt", "fout6.txt", "fout7.txt",
              "fout8.txt"]
# The input pairs the tests look at, from the golden files so that they
# move with the grid and the sets: each rule's peaks taken to the nearest
# samples, the pair halfway between the first rule's and the last rule's
# (where the program's rules blend), and the first pair where no rule fires.
_NUMBERS = [[float(text) for text in texts] for texts in golden.samples()]
PEAK_PAIRS = [tuple(min(_NUMBERS[k], key=lambda s: abs(s - peaks[k])) for k in (0, 1))
              for peaks in golden.rule_peaks()]
BETWEEN_PEAKS = tuple(min(_NUMBERS[k], key=lambda s: abs(s - (PEAK_PAIRS[0][k] + PEAK_PAIRS[-1][k]) / 2))
                      for k in (0, 1))
SILENT_PAIR = next(pair for pair, brake in golden.crisp_brakes().items() if brake is None)
# The crisp brake there as the tool writes it (12 digits, empty where no
# rule fires): the centroid of the written Total_Mui, from the golden files.
CRISP = {point: "" if brake is None else "%.12g" % brake
         for point, brake in golden.crisp_brakes(written=True).items()
         if point in PEAK_PAIRS + [BETWEEN_PEAKS, SILENT_PAIR]}
USERS_OWN = b"a picture of the user's own\n"
# What follows a fault that says the files do not agree with the FIS file the tool took.
OTHER_RULE_BASE = "; --fis FILE gives the rule base the files were made from"
# The program's grid and names, as the golden files have them: each
# variable's samples by role as the files write them, the points in grid
# order (the output fastest), the points of one first-input sample.
PROGRAM_NAMES = tuple(golden.variable_names())
SAMPLES = [list(dict.fromkeys(golden.column_lines()[n])) for n in (0, 2, 4)]
POINTS = len(SAMPLES[0]) * len(SAMPLES[1]) * len(SAMPLES[2])
BLOCK = POINTS // len(SAMPLES[0])


def png_size(path):
    with open(path, "rb") as f:
        header = f.read(24)
    if header[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", header[16:24])


def read_lines(path):
    with open(path, "rb") as f:
        return f.read().split(b"\n")[:-1]


def write_lines(path, lines):
    with open(path, "wb") as f:
        f.write(b"".join(line + b"\n" for line in lines))


def edit_lines(path, change):
    write_lines(path, change(read_lines(path)))


def replace_line(number, text):
    def change(lines):
        lines[number - 1] = text
        return lines
    return change


def damage_line(name, number, text):
    return lambda folder: edit_lines(os.path.join(folder, name), replace_line(number, text))


def grow_by(name, lines):
    """Appends `lines` valid-looking lines to a file."""
    def damage(folder):
        with open(os.path.join(folder, name), "ab") as f:
            for _ in range(lines // 1000000):
                f.write(b"0\n" * 1000000)
    return damage


def in_every_file(change):
    return lambda folder: [edit_lines(os.path.join(folder, "fout%d.txt" % n), change) for n in range(1, 9)]


def without_line(number):
    return lambda lines: lines[:number - 1] + lines[number:]


def swapped(first, second, count=1):
    """Lines first.. and second.. (count of each, first before second) trade places."""
    def change(lines):
        a, b = slice(first - 1, first - 1 + count), slice(second - 1, second - 1 + count)
        lines[a], lines[b] = lines[b], lines[a]
        return lines
    return change


def between(a, b):
    return "%.12g" % ((float(a) + float(b)) / 2)


def from_finer_grid_run(name):
    """The first-input file of a run whose first input has twice the samples
    (one between each two of the program's), in place of the real run's."""
    speeds = [SAMPLES[0][0]]
    for a, b in zip(SAMPLES[0], SAMPLES[0][1:]):
        speeds += [between(a, b), b]
    return lambda folder: write_lines(os.path.join(folder, name),
                                      [speed.encode() for speed in speeds for _ in range(BLOCK)])


FINER_POINTS = (2 * len(SAMPLES[0]) - 1) * BLOCK
# A speed one step past the grid's last.
PAST_LAST = "%.12g" % (2 * float(SAMPLES[0][-1]) - float(SAMPLES[0][-2]))

# Damage to the files, and the message that must name it.
DAMAGES = [
    ("a missing file", lambda d: os.remove(os.path.join(d, "fout5.txt")), "%s/fout5.txt: missing"),
    ("a file too short", lambda d: edit_lines(os.path.join(d, "fout6.txt"), lambda lines: lines[:POINTS - BLOCK]),
     "%%s/fout6.txt: %d lines where %d are due" % (POINTS - BLOCK, POINTS)),
    ("a line that is not a number", damage_line("fout4.txt", 17, b"abc"),
     '%s/fout4.txt: line 17: not a number: "abc"'),
    ("an empty line", damage_line("fout7.txt", POINTS, b""), '%%s/fout7.txt: line %d: not a number: ""' % POINTS),
    # Rule 1 does not fire at (0, 0, 0): the line's first 64 bytes are the 0 due.
    ("a line of more than 64 bytes that starts as a number", damage_line("fout7.txt", 1, b"0" * 64 + b"garbage"),
     '%s/fout7.txt: line 1: longer than 64 bytes: "' + "0" * 64 + '..."'),
    # A negative coordinate is a number (a grid may have them), but not this grid's.
    ("a negative distance", damage_line("fout3.txt", 12, b"-20"),
     "%%s/fout3.txt: line 12: -20 where the grid in grid order has %s" % SAMPLES[1][1]),
    ("a number in a form the program never writes", damage_line("fout4.txt", 17, b"+1e-5"),
     '%s/fout4.txt: line 17: not a number: "+1e-5"'),
    ("a grade above 1", damage_line("fout2.txt", 3, b"1.5"), "%s/fout2.txt: line 3: 1.5 is outside 0 to 1"),
    ("a speed past the grid", damage_line("fout1.txt", POINTS, PAST_LAST.encode()),
     "%%s/fout1.txt: line %d: %s where the grid in grid order has %s" % (POINTS, PAST_LAST, SAMPLES[0][-1])),
    # The first line of the second distance given the third's.
    ("a coordinate out of grid order", damage_line("fout3.txt", len(SAMPLES[2]) + 1, SAMPLES[1][2].encode()),
     "%%s/fout3.txt: line %d: %s where the grid in grid order has %s"
     % (len(SAMPLES[2]) + 1, SAMPLES[1][2], SAMPLES[1][1])),
    ("a last line without its line end", lambda d: os.truncate(os.path.join(d, "fout8.txt"),
                                                                os.path.getsize(os.path.join(d, "fout8.txt")) - 1),
     "%%s/fout8.txt: line %d: no line end" % POINTS),
    ("a file of 200 MB", grow_by("fout4.txt", 100000000),
     "%%s/fout4.txt: %d lines where %d are due" % (100000000 + POINTS, POINTS)),
    ("a FIFO in place of a file", lambda d: (os.remove(os.path.join(d, "fout3.txt")),
                                             os.mkfifo(os.path.join(d, "fout3.txt"))),
     "%s/fout3.txt: a FIFO (named pipe), not a plain file"),
    ("a folder in place of a file", lambda d: (os.remove(os.path.join(d, "fout6.txt")),
                                               os.mkdir(os.path.join(d, "fout6.txt"))),
     "%s/fout6.txt: a folder, not a plain file"),
    ("a link to nothing in place of a file", lambda d: (os.remove(os.path.join(d, "fout1.txt")),
                                                        os.symlink("gone.txt", os.path.join(d, "fout1.txt"))),
     "%s/fout1.txt: a link to nothing"),
    # The grid is the one the coordinate files hold: one that is not whole, or not in grid order, is refused.
    ("a point missing", in_every_file(without_line(6)),
     "%%s/fout5.txt: line 6: %s where the grid in grid order has %s" % (SAMPLES[2][6], SAMPLES[2][5])),
    ("the last point missing", in_every_file(without_line(POINTS)),
     "%%s/fout1.txt: %d lines where %d are due" % (POINTS - 1, POINTS)),
    ("two points out of order", in_every_file(swapped(6, 7)),
     "%%s/fout5.txt: line 6: %s where the grid in grid order has %s" % (SAMPLES[2][6], SAMPLES[2][5])),
    ("two speeds' blocks out of order", in_every_file(swapped(1, BLOCK + 1, count=BLOCK)),
     "%%s/fout1.txt: line 1: %s where the grid in grid order has %s" % (SAMPLES[0][1], SAMPLES[0][0])),
    ("a speed between the grid's", damage_line("fout1.txt", 1, between(*SAMPLES[0][:2]).encode()),
     "%%s/fout1.txt: line 1: %s where the grid in grid order has %s" % (between(*SAMPLES[0][:2]), SAMPLES[0][0])),
    # Named at its own line, not where the grid it would add a sample to first differs.
    ("a speed between the grid's, in the fourth speed's block",
     damage_line("fout1.txt", 3 * BLOCK + 1, between(*SAMPLES[0][:2]).encode()),
     "%%s/fout1.txt: line %d: %s where the grid in grid order has %s"
     % (3 * BLOCK + 1, between(*SAMPLES[0][:2]), SAMPLES[0][3])),
    ("the speeds of a run on a finer grid", from_finer_grid_run("fout1.txt"),
     "%%s/fout3.txt: %d lines where %d are due" % (POINTS, FINER_POINTS)),
    # As the page writes a grid of 100 to 100.001 with 6 digits: 100, 100, ..., 100.001.
    ("two speeds written alike", lambda d: edit_lines(os.path.join(d, "fout1.txt"), lambda lines: [
        SAMPLES[0][0].encode() if k < 2 * BLOCK else line for k, line in enumerate(lines)]),
     "%%s/fout1.txt: %s is on %d lines, where a sample of the grid is on %d: 2 samples written alike, "
     "with too few significant digits to tell them apart" % (SAMPLES[0][0], 2 * BLOCK, BLOCK)),
    # One sample gives a map no width: nothing would be drawn.
    ("a coordinate file of one value", lambda d: write_lines(os.path.join(d, "fout1.txt"), [b"20"] * POINTS),
     "%s/fout1.txt: every line holds 20, where a grid has two samples at least"),
    ("an empty coordinate file", lambda d: write_lines(os.path.join(d, "fout3.txt"), []),
     "%s/fout3.txt: no lines: a run's grid has a point at least"),
    ("a coordinate file longer than the largest grid drawn", grow_by("fout1.txt", 2000000),
     "%%s/fout1.txt: %d lines, more than the 1048576 points of the largest grid drawn" % (2000000 + POINTS)),
]

# The sets the FIS files of the tests draw on, for each variable its section,
# name, range and sets. Rule 1 is near20, near700, near4: the tests write its
# grades into the files themselves (with_rule1_grades), so that these cases
# hold whatever sets the program's own rule base has.
FIXTURE_VARIABLES = [
    # near21's grades are ninths: written with few digits they are rounded.
    # nearby, linear and the rest: names that hold "near" elsewhere than at the start, or nowhere.
    ("Input1", "speed", (0, 40), {"near20": (12, 20, 28), "near28": (20, 28, 36), "near8": (0, 8, 16),
                                  "near21": (12, 21, 30), "nearby": (20, 28, 36)}),
    ("Input2", "distance", (0, 1000), {"near700": (500, 700, 900), "near500": (300, 500, 700),
                                       "near300": (100, 300, 500), "linear": (300, 500, 700)}),
    ("Output1", "brake", (0, 10), {"near4": (2, 4, 6), "near5": (3, 5, 7), "near7": (5, 7, 9),
                                   "firm": (3, 5, 7)}),
]
FIXTURE_NAMES = tuple(variable[1] for variable in FIXTURE_VARIABLES)
# Rule bases, each rule as the names of its speed, distance and brake sets.
TWO_RULES = [("near20", "near700", "near4"), ("near28", "near500", "near5")]
# Rule 3 shares rule 2's speed set.
THREE_RULES = TWO_RULES + [("near28", "near300", "near7")]
ONE_RULE = TWO_RULES[:1]


def fis_text(rules, reverse_sets=False, spaced=False, line_end="\n", variables=FIXTURE_VARIABLES,
             aggregation="max", defuzzification="centroid"):
    """A FIS file of `rules` on `variables`: each variable's sets in the order the rules
    first use them (or the reverse), in Octave's spaced form if `spaced`."""
    equals, colon, comma = (" = ", " : ", ", ") if spaced else ("=", ":", ",")
    lines = ["[System]", "Name='fixture'", "Type='mamdani'", "Version=2.0", "NumInputs=2",
             "NumOutputs=1", "NumRules=%d" % len(rules), "AndMethod='min'", "OrMethod='max'",
             "ImpMethod='prod'", "AggMethod='%s'" % aggregation, "DefuzzMethod='%s'" % defuzzification]
    lines = [line.replace("=", equals) for line in lines]
    indexes = []
    for column, (section, variable, (low, high), sets) in enumerate(variables):
        used = list(dict.fromkeys(rule[column] for rule in rules))
        if reverse_sets:
            used.reverse()
        indexes.append({name: k for k, name in enumerate(used, start=1)})
        number = rule_base_oracle.exact_text
        lines += ["", "[%s]" % section, "Name%s'%s'" % (equals, variable),
                  "Range%s[%s %s]" % (equals, number(low), number(high)),
                  "NumMFs%s%d" % (equals, len(used))]
        lines += ["MF%d%s'%s'%s'trimf'%s[%s]" % (k, equals, name, colon, comma, " ".join(number(v) for v in sets[name]))
                  for k, name in enumerate(used, start=1)]
    lines += ["", "[Rules]"]
    lines += ["%d %d, %d (1) : 1" % tuple(indexes[column][name] for column, name in enumerate(rule))
              for rule in rules]
    return line_end.join(lines) + line_end


# A rule base of other names, another grid and more digits, whose run the
# oracle evaluates (exact_run): velocity 0 to 40 in steps of 2, gap 0 to
# 1000 in 20s, pressure 0 to 10, written with 8 significant digits. Its
# grades are ninths and fifteenths, which show all 8.
RENAMED = {
    "variables": [("Input1", "velocity", (0, 40), {"near21": (12, 21, 30), "near28": (20, 28, 36)}),
                  ("Input2", "gap", (0, 1000), {"near650": (500, 650, 900), "near450": (300, 450, 700)}),
                  ("Output1", "pressure", (0, 10), {"near4": (2, 4, 6), "near5": (3, 5, 7)})],
    "steps": (2, 20, 1),
    "rules": [("near21", "near650", "near4"), ("near28", "near450", "near5")],
    "digits": 8,
}
RENAMED_POINTS = 21 * 51 * 11

# On the path that the imports above give, beside golden.
import rule_base_oracle  # noqa: E402
from fractions import Fraction  # noqa: E402

runs = {}  # id of a rule base: (the oracle's evaluation of it, the eight columns of its run)


def evaluated(rule_base):
    """The oracle's evaluation of a rule base written as RENAMED is, and the
    eight columns of its run as line texts."""
    key = id(rule_base)
    if key not in runs:
        variables = tuple(rule_base_oracle.Variable(name, low, step, high) for (_, name, (low, high), _), step
                          in zip(rule_base["variables"], rule_base["steps"]))
        rules = tuple(rule_base_oracle.Rule(tuple(tuple(Fraction(c) for c in rule_base["variables"][role][3][name])
                                                  for role, name in enumerate(rule)), rule)
                      for rule in rule_base["rules"])
        evaluation = rule_base_oracle.Evaluation(rule_base_oracle.RuleBase(variables, rules, rule_base["digits"]))
        runs[key] = evaluation, evaluation.column_lines()
    return runs[key]


def exact_run(rule_base):
    return evaluated(rule_base)[1]


def write_run(folder, rule_base):
    os.makedirs(folder, exist_ok=True)
    for n, column in enumerate(exact_run(rule_base), start=1):
        write_lines(os.path.join(folder, "fout%d.txt" % n), [line.encode() for line in column])


def write_summed_run(folder, rule_base):
    """The run of `rule_base` with sum aggregation: Total_Mui the sum of the
    rules' outputs, as the oracle gives them, written with its digits."""
    write_run(folder, rule_base)
    evaluation = evaluated(rule_base)[0]
    write_lines(os.path.join(folder, "fout8.txt"),
                [evaluation.text(sum(evaluation.outputs(*point))).encode() for point in evaluation.grid_points()])


def exact_crisp(method, positions, grades):
    """The crisp output of the grades at the positions, both the texts the
    files hold, worked out here in exact decimals (no float rounding decides
    a tie); None where no rule fires."""
    positions = [Fraction(text) for text in positions]
    grades = [Fraction(text) for text in grades]
    weight = sum(grades)
    if weight == 0:
        return None
    if method == "centroid":
        return sum(z * g for z, g in zip(positions, grades)) / weight
    if method == "bisector":
        return next(z for k, z in enumerate(positions) if 2 * sum(grades[:k + 1]) >= weight)
    at_largest = [z for z, g in zip(positions, grades) if g == max(grades)]
    return {"som": at_largest[0], "lom": at_largest[-1]}.get(method, sum(at_largest) / len(at_largest))


def exact_surface(folder, method):
    """{(first, second) as texts: the crisp output as the tool writes it (12
    digits, empty where no rule fires)}, from the files in `folder`."""
    columns = [read_column(folder, "fout%d.txt" % n) for n in (1, 3, 5, 8)]
    outputs = list(dict.fromkeys(columns[2]))
    surface = {}
    for start in range(0, len(columns[0]), len(outputs)):
        crisp = exact_crisp(method, outputs, columns[3][start:start + len(outputs)])
        surface[(columns[0][start], columns[1][start])] = "" if crisp is None else "%.12g" % crisp
    return surface


def written_surface(folder):
    with open(os.path.join(folder, "plots", "control-surface.csv"), newline="") as f:
        return {(first, second): crisp for first, second, crisp in list(csv.reader(f))[1:]}


# Rule bases whose runs the program or the page writes in forms that the tool
# once refused: negative coordinates, numbers written with an exponent, and
# Total_Mui above 1 where the rules' outputs are summed.
NEGATIVE = {
    "variables": [("Input1", "velocity", (-20, 20), {"minus4": (-12, -4, 4), "near4": (-4, 4, 12)}),
                  ("Input2", "gap", (-500, 500), {"minus100": (-300, -100, 100), "near100": (-100, 100, 300)}),
                  ("Output1", "pressure", (-5, 5), {"minus1": (-3, -1, 1), "near2": (0, 2, 4)})],
    "steps": (4, 20, 1),
    "rules": [("minus4", "minus100", "minus1"), ("near4", "near100", "near2")],
    "digits": 6,
}
# A foot just below a sample: a grade of 1.24998e-05 there, and Total_Mui as small.
TINY_GRADES = dict(NEGATIVE, variables=[
    ("Input1", "speed", (0, 40), {"near20": (3.9998, 20, 28), "near28": (20, 28, 36)}),
    ("Input2", "distance", (0, 1000), {"near700": (500, 700, 900), "near500": (300, 500, 700)}),
    ("Output1", "brake", (0, 10), {"near4": (2, 4, 6), "near5": (3, 5, 7)})],
    steps=(4, 20, 1), rules=TWO_RULES)
# Coordinates of seven digits written with six: 1.2e+06.
WIDE = dict(NEGATIVE, variables=[
    ("Input1", "force", (0, 2000000), {"near1e6": (400000, 1000000, 1600000)}),
    ("Input2", "distance", (0, 1000), {"near700": (500, 700, 900)}),
    ("Output1", "brake", (0, 10), {"near4": (2, 4, 6)})],
    steps=(200000, 20, 1), rules=[("near1e6", "near700", "near4")])
# Two rules that fire together in full: their sum is 1.5 at (20, 700, 4).
SUMMED = dict(NEGATIVE, variables=[
    ("Input1", "speed", (0, 40), {"near20": (12, 20, 28), "near24": (16, 24, 32)}),
    ("Input2", "distance", (0, 1000), {"near700": (500, 700, 900), "near640": (440, 640, 840)}),
    ("Output1", "brake", (0, 10), {"near4": (2, 4, 6)})],
    steps=(4, 20, 1), rules=[("near20", "near700", "near4"), ("near24", "near640", "near4")])

# The page's files for a FIS file, made by its own scripts and module in
# Node: the zip of the eight column files, the FIS file it writes, and its
# two tables. Arguments: the viewer folder, the FIS file, the folder to write.
PAGE_FILES_SCRIPT = """
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
const [viewer, fisFile, out] = process.argv.slice(2);
const from = (file) => import(pathToFileURL(join(viewer, 'page', file)).href);
const { loadModel } = await from('data.js');
const { controlSurfaceCsv, gridCsv } = await from('query.js');
const { columnFilesZip } = await from('downloads.js');
const model = await loadModel(readFileSync(join(viewer, 'rule_base.wasm')).toString('base64'));
const loaded = model.rules.loadFis(readFileSync(fisFile));
if (!loaded.ok) throw new Error(loaded.message);
const relation = model.relation(model.rules.addressText());
writeFileSync(join(out, 'fuzzybrake-columns.zip'), columnFilesZip(model.rules.columnFiles()));
writeFileSync(join(out, 'page.fis'), model.rules.fisText());
writeFileSync(join(out, 'grid.csv'), gridCsv(relation));
writeFileSync(join(out, 'control-surface.csv'), controlSurfaceCsv(relation));
"""


def page_files(work, fis, folder):
    """Writes into `folder` the column files of the page's zip for the FIS
    text `fis`, the page's FIS file of it (fuzzybrake.fis, as the zip holds
    it) and the page's tables (page-grid.csv, page-control-surface.csv)."""
    if not (VIEWER and NODE):
        raise unittest.SkipTest("no page: give --page VIEWER_FOLDER NODE")
    script = os.path.join(work, "page_files.mjs")
    with open(script, "w") as f:
        f.write(PAGE_FILES_SCRIPT)
    shutil.rmtree(folder, ignore_errors=True)
    made = os.path.join(work, "page-made")
    shutil.rmtree(made, ignore_errors=True)
    os.makedirs(made)
    with open(os.path.join(work, "page-input.fis"), "w", newline="") as f:
        f.write(fis)
    done = subprocess.run([NODE, script, VIEWER, f.name, made], capture_output=True)
    assert done.returncode == 0, "the page's files: " + done.stderr.decode()
    with zipfile.ZipFile(os.path.join(made, "fuzzybrake-columns.zip")) as archive:
        archive.extractall(folder)
    shutil.copy(os.path.join(made, "page.fis"), os.path.join(folder, "fuzzybrake.fis"))
    for name in ("grid.csv", "control-surface.csv"):
        shutil.copy(os.path.join(made, name), os.path.join(folder, "page-" + name))


def fixture_set(column, name):
    return FIXTURE_VARIABLES[column][3][name]


def grade(corners, x):
    """A triangular set's grade at x, worked out here, not taken from the tool."""
    low, peak, high = corners
    if x <= low or x >= high:
        return 1.0 if x == peak else 0.0
    return (x - low) / (peak - low) if x <= peak else (high - x) / (high - peak)


def with_rule1_grades(folder, rule=TWO_RULES[0], digits=6, alone=False):
    """Writes the grades of `rule`'s sets at the grid points into fout2, fout4
    and fout6 with `digits` significant digits, so that the files are a run of
    the fixtures' rule base; `alone`: of that rule alone, its output and
    Total_Mui into fout7 and fout8 too, so that no file holds more digits."""
    grades_by_role = []
    for column, (coordinates, grades) in enumerate((("fout1.txt", "fout2.txt"), ("fout3.txt", "fout4.txt"),
                                                    ("fout5.txt", "fout6.txt"))):
        corners = fixture_set(column, rule[column])
        values = [grade(corners, float(x)) for x in read_lines(os.path.join(folder, coordinates))]
        grades_by_role.append(values)
        write_lines(os.path.join(folder, grades),
                    [b"%.*g" % (digits, v) for v in values])
    if alone:
        output = [b"%.*g" % (digits, min(a, b) * c) for a, b, c in zip(*grades_by_role)]
        for name in ("fout7.txt", "fout8.txt"):
            write_lines(os.path.join(folder, name), output)


def line_of(text, piece):
    """The number of the first line of `text` that holds `piece`, lines
    ending at LF, CR LF or CR as editors count them."""
    return next(n for n, line in enumerate(re.split("\r\n|\r|\n", text), start=1) if piece in line)


def replacing(old, new, count=1):
    return lambda text: text.replace(old, new, count)


# Damage to a FIS file (an edit of fis_text(TWO_RULES)), the piece of text
# whose line the message names (None: no line), and the message after
# "FILE: line N: ".
FIS_DAMAGES = [
    ("a number with two points", replacing("[12 20 28]", "[12 20 28.5.1]"), "28.5.1",
     'not a number: "28.5.1"'),
    ("a lone minus", replacing("[500 700 900]", "[500 - 900]"), "[500 - 900]", 'not a number: "-"'),
    ("a lone point", replacing("[2 4 6]", "[2 4 .]"), "[2 4 .]", 'not a number: "."'),
    ("a range with a lone minus", replacing("Range=[0 10]", "Range=[0 -]"), "Range=[0 -]",
     'not a number: "-"'),
    ("a rule weight with two points", replacing("(1)", "(1.0.)"), "(1.0.)", 'not a number: "1.0."'),
    ("a set that is not a triangle", replacing("'trimf',[3 5 7]", "'gaussmf',[1 5]"), "gaussmf",
     "not a triangular set: MF2='near5':'gaussmf',[1 5]"),
    ("a triangle of two points", replacing("[3 5 7]", "[3 5]"), "[3 5]",
     "not a triangular set: MF2='near5':'trimf',[3 5]"),
    ("a triangle's points out of order", replacing("[12 20 28]", "[20 12 28]"), "[20 12 28]",
     "speed near20: 20 12 28 are not in order (lower foot, peak, upper foot)"),
    ("a range that does not hold the grid", replacing("Range=[0 40]", "Range=[0 30]"), "Range=[0 30]",
     "speed Range=[0 30] does not hold the grid's speed samples %s to %s%s"
     % (SAMPLES[0][0], SAMPLES[0][-1], OTHER_RULE_BASE)),
    ("a range that overflows", replacing("Range=[0 40]", "Range=[0 1e999]"), "Range=[0 1e999]",
     'not a finite number: "1e999"'),
    # Rule 1's speed set: its grades are NaN past the peak, which no comparison with the files catches.
    ("an infinite corner of rule 1's set", replacing("[12 20 28]", "[12 20 1e999]"), "[12 20 1e999]",
     'not a finite number: "1e999"'),
    ("an infinite corner of rule 2's set", replacing("[300 500 700]", "[-1e999 500 700]"), "[-1e999 500 700]",
     'not a finite number: "-1e999"'),
    # Finite ends, a width past the largest double: matplotlib's margins overflow (a traceback, a crash).
    ("a range too wide for a double", replacing("Range=[0 40]", "Range=[-1e308 1e308]"), "Range=[-1e308 1e308]",
     "speed Range=[-1e308 1e308] is wider than a double holds"),
    ("a set too wide for a double", replacing("[300 500 700]", "[-1e308 500 1e308]"), "[-1e308 500 1e308]",
     "distance near500: -1e308 500 1e308 is wider than a double holds"),
    ("a rule naming a set that is not there", replacing("2 2, 2 (1)", "2 3, 2 (1)"), "2 3, 2 (1)",
     "rule 2: distance set 3, where 1 to 2 are due"),
    ("a rule naming no set of a variable", replacing("2 2, 2 (1)", "2 0, 2 (1)"), "2 0, 2 (1)",
     "rule 2: distance set 0, where 1 to 2 are due"),
    ("a rule naming a set by a fraction", replacing("2 2, 2 (1)", "2 2, 2.5 (1)"), "2 2, 2.5 (1)",
     'not a set number: "2.5"'),
    ("a rule of the wrong shape", replacing("2 2, 2 (1) : 1", "2 2 2 1 1"), "2 2 2 1 1",
     "not a rule of 2 inputs and 1 output (as 1 1, 1 (1) : 1): 2 2 2 1 1"),
    ("a rule count that is not the rules'", replacing("NumRules=2", "NumRules=3"), "NumRules=3",
     "NumRules=3, where [Rules] holds 2"),
    ("a set count that is not the sets'", replacing("NumMFs=2", "NumMFs=3"), "NumMFs=3",
     "NumMFs=3, where [Input1] holds 2 sets"),
    ("no rules", lambda text: text[:text.index("[Rules]")] + "[Rules]\n", "[Rules]", "[Rules] holds no rule"),
    # The names are free (a rule base of its own names is tested below); the three roles are not.
    ("the second input missing", lambda text: text[:text.index("[Input2]")] + text[text.index("[Output1]"):], None,
     "1 input and 1 output, where a run's files hold 2 inputs and 1 output"),
    ("a line that is no key and value", replacing("Type='mamdani'", "Type"), "Type",
     'not a "Key=value" line: Type'),
    # Quoted to its start, not whole.
    ("a long line that is no key and value", replacing("Type='mamdani'", "Type" + "x" * 200), "Typexxx",
     'not a "Key=value" line: Type' + "x" * 56 + "..."),
    ("a fault in a file of CR line ends alone",
     lambda text: text.replace("\n", "\r").replace("(1)", "(1.0.)", 1), "(1.0.)", 'not a number: "1.0."'),
    # No picture can show it: matplotlib draws a box and warns on the error stream.
    ("a NUL in a name", replacing("Name='speed'", "Name='sp\x00eed'"), "Name='sp",
     "[Input1] Name 'sp\\x00eed' holds the control character U+0000, which no picture can show"),
    ("a defuzzification the tool does not know", replacing("DefuzzMethod='centroid'", "DefuzzMethod='wtaver'"),
     "wtaver", "DefuzzMethod='wtaver' is not one the tool knows: centroid, bisector, mom, som, lom"),
    # A form feed and a line separator end no line, in an editor as in Octave.
    ("a fault after a comment with a form feed and U+2028",
     lambda text: text.replace("[Rules]", "% page\x0c two\u2028of the rules\n[Rules]").replace("(1)", "(1.0.)", 1),
     "(1.0.)", 'not a number: "1.0."'),
]


# Python, numpy and matplotlib take about 100 MiB; the files of a run add little.
MEMORY_CEILING_KIB = 256 << 10


def run_tool(arguments, cwd=None, **options):
    return subprocess.run([sys.executable, TOOL] + arguments, cwd=cwd, capture_output=True, **options)


def run_tool_measured(arguments):
    """Runs the tool; gives what subprocess.run would, and its peak resident memory in KiB."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        process = subprocess.Popen([sys.executable, TOOL] + arguments, stdout=out, stderr=err)
        _, status, usage = os.wait4(process.pid, 0)
        process.returncode = os.waitstatus_to_exitcode(status)
        out.seek(0)
        err.seek(0)
        return subprocess.CompletedProcess(process.args, process.returncode, out.read(), err.read()), usage.ru_maxrss


# The signals the tool ends by, cleaning up first.
ENDING_SIGNALS = ["SIGINT", "SIGTERM", "SIGHUP"]


def spawn_tool(arguments, blocked=(), close_output=False, tool=None):
    """Starts the tool (or the copy `tool`) with its ending signals at their
    default disposition (these tests may run where they are ignored, as a
    script's background job), `blocked` held from its first instruction, and
    standard output closed if `close_output`; gives its process id and the
    files that take its output and error stream."""
    out, err = tempfile.TemporaryFile(), tempfile.TemporaryFile()
    actions = [(os.POSIX_SPAWN_CLOSE, 1) if close_output else (os.POSIX_SPAWN_DUP2, out.fileno(), 1),
               (os.POSIX_SPAWN_DUP2, err.fileno(), 2)]
    numbers = [getattr(signal, name) for name in ENDING_SIGNALS]
    mask = signal.pthread_sigmask(signal.SIG_BLOCK, [])
    pid = os.posix_spawn(sys.executable, [sys.executable, tool or TOOL] + arguments, dict(os.environ),
                         file_actions=actions, setsigdef=numbers, setsigmask=set(mask) | set(blocked))
    return pid, out, err


def ended(pid, out, err):
    """What the tool that spawn_tool started ends with: its status (minus the
    signal that ended it), its output and its error stream."""
    _, status = os.waitpid(pid, 0)
    with out, err:
        out.seek(0)
        err.seek(0)
        return os.waitstatus_to_exitcode(status), out.read(), err.read()


def read_column(folder, name):
    with open(os.path.join(folder, name), "rb") as f:
        return f.read().decode().splitlines()


def tool_eval():
    """fuzzybrake-eval, which the tool finds beside itself: the build's bin/."""
    return os.path.join(os.path.dirname(os.path.realpath(TOOL)), "fuzzybrake-eval")


def copy_tool(place):
    """A copy of the tool in `place`, and of the fuzzybrake-eval it runs beside it; gives the copy."""
    tool = os.path.join(place, "fuzzybrake-plot")
    shutil.copyfile(TOOL, tool)
    shutil.copyfile(tool_eval(), os.path.join(place, "fuzzybrake-eval"))
    for name in (tool, os.path.join(place, "fuzzybrake-eval")):
        os.chmod(name, 0o755)
    return tool


def tool_fis():
    """The FIS file the tool finds by itself: beside it, or in ../share/."""
    if FIS:
        return FIS
    here = os.path.dirname(os.path.realpath(TOOL))
    for place in (".", os.path.join("..", "share", "fuzzybrake"), os.path.join("..", "share")):
        path = os.path.join(here, place, "fuzzybrake.fis")
        if os.path.isfile(path):
            return path
    raise AssertionError("no fuzzybrake.fis beside %s or in ../share/; name it with --fis" % TOOL)


@contextlib.contextmanager
def as_another_user():
    """A command that runs the tool, and the environment to run it in, as a
    user who is not root when the tests run as root (who writes anywhere).
    That user runs copies of the tool, fuzzybrake-eval and the FIS file in a folder of their
    own: the checkout may lie in a folder only root may enter (root's home,
    mode 700)."""
    if os.geteuid() != 0:
        yield [sys.executable, TOOL], dict(os.environ)
        return
    setpriv = shutil.which("setpriv")
    if setpriv is None:
        raise unittest.SkipTest("running as root and setpriv is missing, so write protection cannot hold")
    place = tempfile.mkdtemp(prefix="fuzzybrake-plot-nobody-")
    try:
        os.chmod(place, 0o755)
        tool = copy_tool(place)
        shutil.copyfile(tool_fis(), os.path.join(place, "fuzzybrake.fis"))
        os.chmod(os.path.join(place, "fuzzybrake.fis"), 0o644)
        # matplotlib's own cache, somewhere this user may write.
        cache = os.path.join(place, "cache")
        os.mkdir(cache)
        os.chmod(cache, 0o777)
        yield ([setpriv, "--reuid=nobody", "--regid=nogroup", "--clear-groups", sys.executable, tool],
               dict(os.environ, MPLCONFIGDIR=cache))
    finally:
        shutil.rmtree(place, ignore_errors=True)


def drawn_figures(folder, fis):
    """Runs the tool's main() in this process on `folder` with `fis`, and gives
    the figures it saved, by file name."""
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.figure
    import matplotlib.pyplot as plt
    loader = importlib.machinery.SourceFileLoader("fuzzybrake_plot", TOOL)
    tool = importlib.util.module_from_spec(importlib.util.spec_from_loader(loader.name, loader))
    loader.exec_module(tool)
    saved, original = {}, matplotlib.figure.Figure.savefig

    def savefig(figure, path, *arguments, **options):
        saved[os.path.basename(str(path))] = figure
        return original(figure, path, *arguments, **options)

    with mock.patch.object(matplotlib.figure.Figure, "savefig", savefig), \
            mock.patch.object(sys, "argv", [TOOL, folder, "--fis", fis]), \
            contextlib.redirect_stdout(io.StringIO()):
        status = tool.main()
    plt.close("all")
    assert status == 0, status
    return saved


def drawn_memberships(folder, fis):
    """What the memberships picture of the tool's run on `folder` shows: its
    title, and for each axis its x label, x range and legend lines as (label,
    colour, the points drawn)."""
    import matplotlib.colors
    figure = drawn_figures(folder, fis)["memberships.png"]
    axes = [(axis.get_xlabel(), axis.get_xlim(),
             [(line.get_label(), matplotlib.colors.to_hex(line.get_color()), list(line.get_xydata()))
              for line in axis.get_lines() if not line.get_label().startswith("_")])
            for axis in figure.axes]
    # get_suptitle from matplotlib 3.8 on; Debian 12 has 3.6.
    title = figure.get_suptitle() if hasattr(figure, "get_suptitle") else figure._suptitle.get_text()
    return title, axes


class PlotToolTest(unittest.TestCase):
    """Each test works on copies of the files of one real run."""

    @classmethod
    def setUpClass(cls):
        # Expected values that the rule base no longer gives would fail test
        # after test: say it once, in golden.py's words.
        stale = golden.check()
        if stale:
            raise AssertionError("\n".join(["the golden files are not what the rule base gives:"] + stale +
                                            ["tests/oracle/golden.py --update writes them anew; read the diff"]))
        cls.work = tempfile.mkdtemp(prefix="fuzzybrake-plot-")
        cls.run_folder = os.path.join(cls.work, "run")
        os.mkdir(cls.run_folder)
        done = subprocess.run([PROGRAM], input=b"20 700 4 ok\n", cwd=cls.run_folder, capture_output=True)
        assert done.returncode == 0, done

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def copy_of_run(self, name):
        folder = os.path.join(self.work, name)
        shutil.rmtree(folder, ignore_errors=True)
        shutil.copytree(self.run_folder, folder, ignore=shutil.ignore_patterns("plots"))
        return folder

    def assertOutputs(self, folder, done, crisp=CRISP, names=PROGRAM_NAMES):
        """What a successful run of the tool must leave: every output, large
        enough, the tables equal to the files and headed by the variables'
        `names` (those of the FIS file it read), and the crisp output right."""
        self.assertEqual(done.returncode, 0, done.stderr.decode())
        self.assertEqual(done.stderr, b"")
        plots = os.path.join(folder, "plots")
        listed = [os.path.basename(line) for line in done.stdout.decode().splitlines()]
        self.assertEqual(listed, OUTPUTS)
        for name in OUTPUTS:
            self.assertTrue(os.path.isfile(os.path.join(plots, name)), name + " missing")
            if name.endswith(".png"):
                size = png_size(os.path.join(plots, name))
                self.assertTrue(size and size[0] >= 1200 and size[1] >= 800,
                                "%s is %s, not at least 1200x800" % (name, size))
        header = names + tuple("mu_" + name for name in names) + ("rule1_output", "total_mui")
        surface_header = names[:2] + ("crisp_" + names[2],)
        for name, first_line in (("grid.csv", header), ("control-surface.csv", surface_header)):
            with open(os.path.join(plots, name), "rb") as f:
                self.assertEqual(f.readline(), ",".join(first_line).encode() + b"\r\n", name)
        with open(os.path.join(plots, "grid.csv"), newline="") as f:
            rows = list(csv.reader(f))
        columns = [read_column(folder, name) for name in GRID_FILES]
        self.assertTrue(rows[1:] == [list(row) for row in zip(*columns)], "grid.csv differs from the files")
        with open(os.path.join(plots, "control-surface.csv"), newline="") as f:
            surface = list(csv.reader(f))
        # A row for each point of the inputs' grid, in grid order.
        self.assertEqual(surface[1:], [[x, y, surface[k][2]] for k, (x, y) in
                                       enumerate(dict.fromkeys(zip(columns[0], columns[1])), start=1)])
        brakes = {(float(s), float(d)): b for s, d, b in surface[1:]}
        for point, expected in crisp.items():
            self.assertEqual(brakes.get(point), expected, "crisp brake at %s" % (point,))
        return brakes

    def assertRefused(self, done, message, folder):
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stderr.decode(), "fuzzybrake-plot: " + message + "\n")
        self.assertEqual(done.stdout, b"")

    # -- the files of a run ----------------------------------------------------

    def test_outputs_of_a_real_run(self):
        for label, folder_argument, cwd in (("a folder argument", True, self.work), ("the current folder", False, None)):
            with self.subTest(label):
                folder = self.copy_of_run("real")
                self.assertOutputs(folder, run_tool([folder] if folder_argument else [], cwd or folder))

    def test_control_surface_is_the_centroid_at_every_point(self):
        """Against the independent evaluation's centroid of the Total_Mui the
        program writes (its grades rounded to the rule base's digits, as the
        tool reads them); the tool writes 12 significant digits. The first
        point that differs is named, with how many do."""
        folder = self.copy_of_run("surface")
        brakes = self.assertOutputs(folder, run_tool([folder]))
        differing = []
        for point, exact in golden.crisp_brakes(written=True).items():
            if exact is None if brakes[point] == "" else exact is not None and abs(
                    float(brakes[point]) - exact) <= 1e-11 * exact:
                continue
            differing.append("at %s the tool writes '%s', the golden file has %s" % (point, brakes[point], exact))
        self.assertEqual(differing[:1], [], "%d points differ" % len(differing))

    def test_files_in_the_other_forms_a_run_writes(self):
        def crlf_line_ends(folder):
            for n in range(1, 9):
                edit_lines(os.path.join(folder, "fout%d.txt" % n), lambda lines: [line + b"\r" for line in lines])
            return []

        def four_digits(folder):
            # A rule base built with four significant digits, the fewest that
            # write distance 1000 whole: a grade 0.444444 is then 0.4444.
            rule = ("near21", "near700", "near4")
            with_rule1_grades(folder, rule, digits=4, alone=True)
            return ["--fis", self.write_fis("four-digits.fis", fis_text([rule]))]

        for label, prepare in (("CRLF line ends", crlf_line_ends), ("four significant digits", four_digits)):
            with self.subTest(label):
                folder = self.copy_of_run("other-form")
                arguments = prepare(folder)
                self.assertOutputs(folder, run_tool([folder] + arguments), crisp={} if arguments else CRISP,
                                   names=FIXTURE_NAMES if arguments else PROGRAM_NAMES)

    def test_a_rule_base_of_other_names_grid_and_digits(self):
        """The grid comes from the files, the names from the FIS file: the
        tables are headed and the pictures labelled by those names, never
        speed, distance or brake."""
        folder = os.path.join(self.work, "renamed")
        shutil.rmtree(folder, ignore_errors=True)
        write_run(folder, RENAMED)
        fis = self.write_fis("renamed.fis", fis_text(RENAMED["rules"], variables=RENAMED["variables"]))
        self.assertEqual(len(exact_run(RENAMED)[0]), RENAMED_POINTS)
        # The centroid of the Total_Mui written, as the tool computes it from the files.
        evaluation = evaluated(RENAMED)[0]
        crisp = {(x, y): evaluation.written_crisp(x, y) for x, y in evaluation.input_pairs()}
        self.assertEqual(len(crisp), 21 * 51)
        brakes = self.assertOutputs(folder, run_tool([folder, "--fis", fis]), crisp={},
                                    names=("velocity", "gap", "pressure"))
        self.assertEqual(len(brakes), len(crisp))
        for point, exact in crisp.items():
            if exact is None:
                self.assertEqual(brakes[point], "", point)
            else:
                self.assertAlmostEqual(float(brakes[point]), float(exact), delta=1e-11 * float(exact), msg=point)
        import matplotlib.text
        figures = drawn_figures(folder, fis)
        shown = {name: " | ".join(text.get_text() for text in figure.findobj(matplotlib.text.Text))
                 for name, figure in figures.items()}
        for name, texts in shown.items():
            for word in ("speed", "distance", "brake"):
                self.assertNotIn(word, texts, name)
        self.assertIn("velocity", shown["rule1-output.png"])
        self.assertIn("pressure 4", shown["rule1-output.png"])
        self.assertIn("crisp pressure", shown["control-surface.png"])
        _, axes = drawn_memberships(folder, fis)
        self.assertEqual([axis[0] for axis in axes], ["velocity", "gap", "pressure"])
        self.assertEqual([line[0] for line in axes[0][2]], ["rule 1: velocity near21", "rule 2: velocity near28"])
        # The 21 velocities, 2 apart, as rule 1's dots.
        dots = next(line for line in figures["memberships.png"].axes[0].get_lines() if line.get_marker() == "o")
        self.assertEqual(list(dots.get_xdata()), list(range(0, 41, 2)))
        # The count due is the grid's own.
        in_every_file(without_line(RENAMED_POINTS))(folder)
        self.assertRefused(run_tool([folder, "--fis", fis]), "%s/fout1.txt: 11780 lines where 11781 are due" % folder,
                           folder)

    def assertSurface(self, folder, method):
        """control-surface.csv holds at every point the crisp output of the
        files' Total_Mui by `method`, as the exact evaluation gives it."""
        written, expected = written_surface(folder), exact_surface(folder, method)
        self.assertEqual(sorted(written), sorted(expected))
        for point, text in expected.items():
            if method == "centroid" and text:
                # A quotient: the tool's double may differ in the last of the 12 digits.
                self.assertAlmostEqual(float(written[point]), float(text), delta=1e-11 * abs(float(text)), msg=point)
            else:
                self.assertEqual(written[point], text, point)

    def test_runs_of_every_grid_and_aggregation_are_read_and_drawn(self):
        # Each case with the file and the text in it that shows what it is.
        cases = [
            ("negative coordinates", NEGATIVE, write_run, "max", "fout1.txt", lambda text: text.startswith("-")),
            ("grades and Total_Mui below 1e-4, written with an exponent", TINY_GRADES, write_run, "max", "fout8.txt",
             lambda text: "e-" in text),
            ("coordinates written with an exponent", WIDE, write_run, "max", "fout1.txt", lambda text: "e+" in text),
            ("Total_Mui above 1, the rules' outputs summed", SUMMED, write_summed_run, "sum", "fout8.txt",
             lambda text: float(text) > 1),
        ]
        for label, rule_base, write, aggregation, name, shows in cases:
            with self.subTest(label):
                folder = os.path.join(self.work, "forms")
                shutil.rmtree(folder, ignore_errors=True)
                write(folder, rule_base)
                self.assertTrue(any(shows(text) for text in read_column(folder, name)), "the fixture shows it")
                fis = self.write_fis("forms.fis", fis_text(rule_base["rules"], variables=rule_base["variables"],
                                                           aggregation=aggregation))
                names = tuple(variable[1] for variable in rule_base["variables"])
                self.assertOutputs(folder, run_tool([folder, "--fis", fis]), crisp={}, names=names)
                self.assertSurface(folder, "centroid")
        # Past what a sum of the rules' outputs can give, Total_Mui is damage.
        edit_lines(os.path.join(folder, "fout8.txt"), replace_line(3, b"2.5"))
        self.assertRefused(run_tool([folder, "--fis", fis]),
                           "%s/fout8.txt: line 3: 2.5 is outside 0 to 2, the most that %s's sum of rules 1 and 2 gives%s"
                           % (folder, fis, OTHER_RULE_BASE), folder)

    def test_the_crisp_output_is_the_fis_files_defuzzification(self):
        """Against an exact evaluation of the files' Total_Mui. In TIES both
        rules fire alike, so that the grades at the output samples are f/2, f,
        f, f/2: half the total is reached exactly at the second, which float
        sums of f = 0.3 (0.15 + 0.3 is not half of 0.9 in doubles) put past it."""
        ties = dict(NEGATIVE, variables=FIXTURE_VARIABLES, steps=(4, 20, 1),
                    rules=[("near20", "near700", "near4"), ("near20", "near700", "near5")])
        for method in ("centroid", "bisector", "mom", "som", "lom"):
            with self.subTest("the program's run", method=method):
                folder = self.copy_of_run("methods")
                fis = self.write_fis("methods.fis", golden.read(golden.FIS).replace(
                    "DefuzzMethod='centroid'", "DefuzzMethod='%s'" % method))
                self.assertOutputs(folder, run_tool([folder, "--fis", fis]), crisp={})
                self.assertSurface(folder, method)
            with self.subTest("two rules that fire alike", method=method):
                folder = os.path.join(self.work, "ties")
                shutil.rmtree(folder, ignore_errors=True)
                write_run(folder, ties)
                fis = self.write_fis("ties.fis", fis_text(ties["rules"], defuzzification=method))
                self.assertOutputs(folder, run_tool([folder, "--fis", fis]), crisp={}, names=FIXTURE_NAMES)
                self.assertSurface(folder, method)

    def test_the_pages_files_of_any_rule_base_are_read_and_its_tables_are_the_tools(self):
        """The zip of column files and the FIS file that the page writes for
        a rule base, unzipped and drawn without naming the FIS file:
        grid.csv and control-surface.csv are the page's, byte for byte."""
        program = golden.read(golden.FIS)
        # A tenth of the program's distance range, in thousandths: distances written as 2e-05 in the files.
        tiny = [list(variable) for variable in NEGATIVE["variables"]]
        tiny[1] = ("Input2", "gap", (0, 0.001), {"near0.0005": (0, 0.0005, 0.001), "near0.0004": (0, 0.0004, 0.0009)})
        # An output range of ten thirds: its samples are written rounded (0.333333).
        thirds = [list(variable) for variable in FIXTURE_VARIABLES]
        thirds[2] = ("Output1", "brake", (0, 10 / 3), {"near4": (0.5, 1.5, 2.5), "near5": (1, 2, 3)})
        cases = [("the program's rule base, by the %s" % method,
                  program.replace("DefuzzMethod='centroid'", "DefuzzMethod='%s'" % method), True)
                 for method in ("centroid", "bisector", "mom", "som", "lom")]
        cases += [
            ("negative ranges, the outputs summed, the centroid",
             fis_text(NEGATIVE["rules"], variables=NEGATIVE["variables"], aggregation="sum"), True),
            ("negative ranges, the probabilistic sum (Octave's algebraic_sum), the mean of maximum",
             fis_text(NEGATIVE["rules"], variables=NEGATIVE["variables"], aggregation="algebraic_sum",
                      defuzzification="mom"), True),
            # The page's table writes these coordinates in JavaScript's form
            # (0.00014000000000000001) where its zip's files write %g's
            # (0.00014), which the tool's table repeats: only the crisp output is compared.
            ("a range of a thousandth, the largest of maximum",
             fis_text([("minus4", "near0.0005", "minus1"), ("near4", "near0.0004", "near2")], variables=tiny,
                      defuzzification="lom"), False),
            ("an output range of ten thirds, the centroid", fis_text(TWO_RULES, variables=thirds), True),
            ("an output range of ten thirds, the bisector", fis_text(TWO_RULES, variables=thirds,
                                                                      defuzzification="bisector"), True),
        ]
        for label, fis, as_text in cases:
            with self.subTest(label):
                folder = os.path.join(self.work, "page")
                page_files(self.work, fis, folder)
                # The unzipped folder as it is, its rule base found in it.
                done = run_tool([folder])
                self.assertEqual((done.returncode, done.stderr.decode()), (0, ""))
                for name in ("grid.csv", "control-surface.csv"):
                    with open(os.path.join(folder, "plots", name), "rb") as tool, \
                            open(os.path.join(folder, "page-" + name), "rb") as page:
                        tools, pages = tool.read().split(b"\r\n"), page.read().split(b"\r\n")
                    if not as_text and name == "control-surface.csv":
                        def crisp(rows):
                            return [row.split(b",")[2] for row in rows]
                        self.assertEqual((tools[0], crisp(tools[1:-1])), (pages[0], crisp(pages[1:-1])), name)
                    else:
                        self.assertEqual(tools, pages, name)

    def test_the_files_digits_set_how_near_rule_1s_grades_must_be(self):
        # 8 digits tell apart a set whose peak moved by 1e-4: 2/9 and 2/9.0001
        # differ in the sixth digit. Files of 4 digits would hide it.
        folder = os.path.join(self.work, "digits")
        shutil.rmtree(folder, ignore_errors=True)
        write_run(folder, RENAMED)
        variables = [list(variable) for variable in RENAMED["variables"]]
        variables[0][3] = dict(variables[0][3], near21=(12, 21.0001, 30))
        fis = self.write_fis("moved.fis", fis_text(RENAMED["rules"], variables=variables))
        speeds, grades = exact_run(RENAMED)[:2]
        moved = [grade((12, 21.0001, 30), float(x)) for x in speeds]
        number = next(n for n, (text, due) in enumerate(zip(grades, moved), start=1) if abs(float(text) - due) > 1e-7)
        self.assertRefused(run_tool([folder, "--fis", fis]),
                           "%s/fout2.txt: line %d: %s, where rule 1's set velocity near21 in %s gives %g%s"
                           % (folder, number, grades[number - 1], fis, moved[number - 1], OTHER_RULE_BASE), folder)

    def test_a_list_that_cannot_be_written_still_leaves_every_file(self):
        def closed_pipe():
            reader, writer = os.pipe()
            os.close(reader)
            return writer

        cases = [("a pipe nobody reads", closed_pipe, "Broken pipe"),
                 ("a full device", lambda: os.open("/dev/full", os.O_WRONLY), "No space left on device"),
                 ("standard output closed (>&-)", None, "Bad file descriptor")]
        for label, open_output, reason in cases:
            with self.subTest(label):
                if label == "a full device" and not os.path.exists("/dev/full"):
                    self.skipTest("no /dev/full here")
                folder = self.copy_of_run("gone")
                if open_output is None:
                    status, _, err = ended(*spawn_tool([folder], close_output=True))
                else:
                    output = open_output()
                    try:
                        done = subprocess.run([sys.executable, TOOL, folder], stdout=output, stderr=subprocess.PIPE)
                    finally:
                        os.close(output)
                    status, err = done.returncode, done.stderr
                self.assertEqual(status, 1)
                self.assertEqual(err.decode(), "fuzzybrake-plot: cannot write standard output: %s\n" % reason)
                for name in OUTPUTS:
                    self.assertTrue(os.path.isfile(os.path.join(folder, "plots", name)), name + " missing")

    def test_other_formats(self):
        for extension, signature in (("svg", b"<?xml"), ("pdf", b"%PDF")):
            with self.subTest(extension):
                folder = self.copy_of_run(extension)
                done = run_tool([folder, "--format", extension])
                self.assertEqual(done.returncode, 0, done.stderr.decode())
                for name in ("memberships", "rule1-output", "total-mui", "control-surface"):
                    path = os.path.join(folder, "plots", name + "." + extension)
                    self.assertTrue(os.path.isfile(path), path)
                    with open(path, "rb") as f:
                        self.assertEqual(f.read(len(signature)), signature, path)
                    # The maps' cells as one image each: a vector cell apiece was 485 KB.
                    self.assertLess(os.path.getsize(path), 200 << 10, path)

    def test_version(self):
        done = run_tool(["--version"])
        self.assertEqual((done.returncode, done.stdout.decode()), (0, "fuzzybrake-plot %s\n" % VERSION))

    def test_the_fis_file_is_found_beside_the_tool_or_named(self):
        # A copy of the tool alone finds no FIS file, and says so; --fis names one.
        folder = self.copy_of_run("lone-tool")
        lone = os.path.join(self.work, "lone")
        shutil.rmtree(lone, ignore_errors=True)
        os.makedirs(lone)
        tool = copy_tool(lone)
        alone = subprocess.run([sys.executable, tool, folder], capture_output=True)
        self.assertRefused(alone, "fuzzybrake.fis not found beside the tool or in ../share/fuzzybrake/; "
                                  "name it with --fis", folder)
        self.assertFalse(os.path.exists(os.path.join(folder, "plots")))
        named = subprocess.run([sys.executable, tool, folder, "--fis", tool_fis()], capture_output=True)
        self.assertOutputs(folder, named)
        # An empty name (an unset variable in a script) is no FIS file, not the shipped one.
        shutil.rmtree(os.path.join(folder, "plots"))
        self.assertRefused(run_tool([folder, "--fis", ""]), '--fis "": an empty name, where a FIS file is due', folder)
        self.assertFalse(os.path.exists(os.path.join(folder, "plots")))

    def test_fuzzybrake_eval_is_found_beside_the_tool_or_on_the_path(self):
        """The crisp output is fuzzybrake-eval's: found beside the tool, else
        on the PATH; missing, or failing, it is named in one line, and
        nothing is written."""
        folder = self.copy_of_run("lone-eval")
        lone = os.path.join(self.work, "lone-eval-tool")
        shutil.rmtree(lone, ignore_errors=True)
        os.makedirs(lone)
        tool = copy_tool(lone)
        os.remove(os.path.join(lone, "fuzzybrake-eval"))
        nowhere = os.path.join(self.work, "no-programs")
        os.makedirs(nowhere, exist_ok=True)
        # Stand-ins: one that refuses the FIS file as fuzzybrake-eval refuses
        # one, one that answers each line with what is no number.
        def stand_in(name, script):
            place = os.path.join(self.work, name)
            os.makedirs(place, exist_ok=True)
            with open(os.path.join(place, "fuzzybrake-eval"), "w") as f:
                f.write("#!/bin/sh\n" + script)
            os.chmod(os.path.join(place, "fuzzybrake-eval"), 0o755)
            return place

        failing = stand_in("failing-eval", "echo \"$2:3: the input 'x' has no range\" >&2\nexit 3\n")
        garbled = stand_in("garbled-eval", "read -r positions\nwhile read -r grades; do echo garbage; done\n")
        fis = ["--fis", tool_fis()]
        cases = [
            ("on the PATH", os.path.dirname(tool_eval()), None),
            ("nowhere", nowhere,
             "fuzzybrake-eval not found beside the tool or on the PATH: it computes the crisp output"),
            ("failing", failing,
             "%s/fuzzybrake-eval, which computes the crisp output, failed (status 3): %s:3: the input 'x' has no range"
             % (failing, tool_fis())),
            ("answering no number", garbled,
             "%s/fuzzybrake-eval, which computes the crisp output, failed (status 0)" % garbled),
        ]
        for label, path, refusal in cases:
            with self.subTest(label):
                shutil.rmtree(os.path.join(folder, "plots"), ignore_errors=True)
                done = subprocess.run([sys.executable, tool, folder] + fis, capture_output=True,
                                      env=dict(os.environ, PATH=path))
                if refusal is None:
                    self.assertOutputs(folder, done)
                else:
                    self.assertRefused(done, refusal, folder)
                    self.assertFalse(os.path.exists(os.path.join(folder, "plots")))

    def test_a_fis_file_in_the_folder_is_taken_before_the_shipped_one(self):
        """The folder's fuzzybrake.fis (the page's zip holds the rule base in
        force under that name) is the rule base of its files; --fis names
        another. Files that do not agree with the FIS file taken are refused
        naming that file, and saying how to give the right one."""
        folder = os.path.join(self.work, "own-fis")
        renamed = fis_text(RENAMED["rules"], variables=RENAMED["variables"])
        # RENAMED with a brake range that does not hold the run's brakes 0 to 10.
        narrow = renamed.replace("Range=[0 10]", "Range=[0 5]")
        renamed_names = tuple(variable[1] for variable in RENAMED["variables"])
        in_folder = os.path.join(folder, "fuzzybrake.fis")
        # SUMMED's run against its rule base with the outputs not summed: Total_Mui above 1 at its first line past 1.
        summed_as_max = fis_text(SUMMED["rules"], variables=SUMMED["variables"], aggregation="max")
        summed = os.path.join(self.work, "own-fis-summed")
        write_summed_run(summed, SUMMED)
        past_one = next((n, text) for n, text in enumerate(read_column(summed, "fout8.txt"), start=1) if float(text) > 1)
        cases = [
            ("the folder's FIS file", renamed, [], None),
            ("a folder's FIS file whose rules' outputs are not summed, of a run where they are", summed_as_max, [],
             "%s/fout8.txt: line %d: %s is outside 0 to 1, the most that %s's AggMethod='max' gives%s"
             % (folder, past_one[0], past_one[1], in_folder, OTHER_RULE_BASE)),
            ("--fis before the folder's FIS file", narrow, ["--fis", self.write_fis("renamed.fis", renamed)], None),
            ("a folder's FIS file of another rule base", narrow, [],
             "%s: line %d: pressure Range=[0 5] does not hold the grid's pressure samples 0 to 10%s"
             % (in_folder, line_of(narrow, "Range=[0 5]"), OTHER_RULE_BASE)),
            # The shipped rule base's rule 1 is not RENAMED's: its grades differ somewhere in fout2.txt.
            ("no FIS file in the folder: the shipped one", None, [],
             re.compile(r"%s/fout2\.txt: line \d+: \S+, where rule 1's set %s \S+ in %s gives \S+%s"
                        % (re.escape(folder), PROGRAM_NAMES[0], re.escape(tool_fis()), re.escape(OTHER_RULE_BASE)))),
        ]
        for label, fis, arguments, refusal in cases:
            with self.subTest(label):
                shutil.rmtree(folder, ignore_errors=True)
                (write_summed_run if fis is summed_as_max else write_run)(folder, SUMMED if fis is summed_as_max
                                                                            else RENAMED)
                if fis is not None:
                    with open(in_folder, "w", newline="") as f:
                        f.write(fis)
                done = run_tool([folder] + arguments)
                if refusal is None:
                    self.assertOutputs(folder, done, crisp={}, names=renamed_names)
                elif isinstance(refusal, str):
                    self.assertRefused(done, refusal, folder)
                else:
                    self.assertEqual((done.returncode, done.stdout), (1, b""))
                    self.assertRegex(done.stderr.decode(), "^fuzzybrake-plot: " + refusal.pattern + "\n$")
                if refusal is not None:
                    self.assertFalse(os.path.exists(os.path.join(folder, "plots")))

    # -- the rule base, from the FIS file ----------------------------------------

    def write_fis(self, name, text):
        path = os.path.join(self.work, name)
        with open(path, "w", newline="") as f:
            f.write(text)
        return path

    def test_each_rule_is_drawn_on_its_own_sets(self):
        # Sets listed in another order, with the rules changed to match, are
        # the same rule base; Octave's spaced form and CRLF line ends too.
        cases = [
            ("two rules", TWO_RULES, {}),
            ("the sets listed in reverse order", TWO_RULES, {"reverse_sets": True}),
            ("spaces around = and :, CRLF line ends", TWO_RULES, {"spaced": True, "line_end": "\r\n"}),
            ("CR line ends alone, as an old Mac editor writes them", TWO_RULES, {"line_end": "\r"}),
            ("three rules, two sharing a set", THREE_RULES, {}),
            ("three rules, their sets in reverse order, spaced", THREE_RULES, {"reverse_sets": True, "spaced": True}),
            ("one rule", ONE_RULE, {}),
            ("sets named nearby, linear and firm", TWO_RULES[:1] + [("nearby", "linear", "firm")], {}),
        ]
        titles = {1: "rule 1", 2: "rules 1 and 2", 3: "rules 1 to 3"}
        for label, rules, form in cases:
            with self.subTest(label):
                folder = self.copy_of_run("sets")
                with_rule1_grades(folder)
                fis = self.write_fis("sets.fis", fis_text(rules, **form))
                self.assertOutputs(folder, run_tool([folder, "--fis", fis]), crisp={}, names=FIXTURE_NAMES)
                title, axes = drawn_memberships(folder, fis)
                self.assertIn("The sets of %s;" % titles[len(rules)], title)
                self.assertEqual([axis[0] for axis in axes], list(FIXTURE_NAMES))
                for column, (variable, shown_range, lines) in enumerate(axes):
                    low, high = FIXTURE_VARIABLES[column][2]
                    self.assertEqual(shown_range, (low, high), variable)
                    # The sets' names as the FIS file writes them.
                    expected = ["rule %d: %s %s" % (k, variable, rule[column])
                                for k, rule in enumerate(rules, start=1)]
                    self.assertEqual([line[0] for line in lines], expected, variable)
                    self.assertEqual(len({line[1] for line in lines}), len(rules), "one colour per rule")
                    for (shown, _, points), rule in zip(lines, rules):
                        a, b, c = fixture_set(column, rule[column])
                        # The triangle's corners, within the line from one end of the range to the other.
                        self.assertEqual([tuple(p) for p in points][1:4], [(a, 0), (b, 1), (c, 0)], shown)
                        self.assertLessEqual(points[0][0], low, shown)
                        self.assertGreaterEqual(points[-1][0], high, shown)

    def test_fis_files_that_octave_reads_are_read(self):
        # Each read by Octave's readfis as the same two rules.
        cases = [
            ("a UTF-8 byte-order mark", lambda text: "\ufeff" + text),
            ("a comment in UTF-8", replacing("[Rules]", "% Die Regeln für das Bremsen\n[Rules]")),
            ("a % comment after a rule", replacing("2 2, 2 (1) : 1", "2 2, 2 (1) : 1 % zu schnell, zu nah")),
            ("a # comment after a rule", replacing("1 1, 1 (1) : 1", "1 1, 1 (1) : 1 # near 20, near 700")),
            ("a comment with a quote after a name", replacing("Name='speed'", "Name='speed' % the car's speed")),
        ]
        good = fis_text(TWO_RULES)
        for label, edit in cases:
            with self.subTest(label):
                folder = self.copy_of_run("octave-reads")
                with_rule1_grades(folder)
                with open(os.path.join(self.work, "octave.fis"), "w", encoding="utf-8", newline="") as f:
                    f.write(edit(good))
                # The crisp output is the run's: from its Total_Mui, which the fixture does not touch.
                self.assertOutputs(folder, run_tool([folder, "--fis", f.name]), crisp=CRISP, names=FIXTURE_NAMES)

    def test_a_fis_file_that_is_not_the_runs_is_refused(self):
        # Rule 1 on other sets than those whose grades the files hold.
        folder = self.copy_of_run("other-fis")
        with_rule1_grades(folder)
        fis = self.write_fis("other.fis", fis_text([TWO_RULES[1], TWO_RULES[0]]))
        near28 = fixture_set(0, "near28")
        speeds = [float(v) for v in read_lines(os.path.join(folder, "fout1.txt"))]
        grades = read_lines(os.path.join(folder, "fout2.txt"))
        number = next(n for n, (x, g) in enumerate(zip(speeds, grades), start=1)
                      if abs(float(g) - grade(near28, x)) > 1e-6)
        self.assertRefused(run_tool([folder, "--fis", fis]),
                           "%s/fout2.txt: line %d: %s, where rule 1's set speed near28 in %s gives %g%s"
                           % (folder, number, grades[number - 1].decode(), fis, grade(near28, speeds[number - 1]),
                              OTHER_RULE_BASE), folder)

    def test_damaged_fis_files_get_one_line(self):
        folder = self.copy_of_run("damaged-fis")
        with_rule1_grades(folder)
        good = fis_text(TWO_RULES)
        for label, damage, piece, message in FIS_DAMAGES:
            with self.subTest(label):
                # A case that is wrongly taken leaves its plots; the next is judged on its own.
                shutil.rmtree(os.path.join(folder, "plots"), ignore_errors=True)
                text = damage(good)
                self.assertNotEqual(text, good)
                fis = self.write_fis("damaged.fis", text)
                where = "" if piece is None else "line %d: " % line_of(text, piece)
                self.assertRefused(run_tool([folder, "--fis", fis]), "%s: %s%s" % (fis, where, message), folder)
                self.assertFalse(os.path.exists(os.path.join(folder, "plots")))

    def test_a_fis_file_that_is_no_plain_file(self):
        folder = self.copy_of_run("fifo-fis")
        fifo = os.path.join(self.work, "fifo.fis")
        os.mkfifo(fifo)
        try:
            self.assertRefused(run_tool([folder, "--fis", fifo], timeout=60),
                               "%s: a FIFO (named pipe), not a plain file" % fifo, folder)
        finally:
            os.remove(fifo)
        # A plain file that opens and cannot be read is the FIS file's fault, not plots/'s.
        if os.path.exists("/proc/self/mem"):
            self.assertRefused(run_tool([folder, "--fis", "/proc/self/mem"], timeout=60),
                               "/proc/self/mem: cannot read: Input/output error", folder)
            self.assertFalse(os.path.exists(os.path.join(folder, "plots")))

    def test_a_name_of_a_character_the_font_lacks_is_drawn_without_a_warning(self):
        folder = self.copy_of_run("glyph")
        with_rule1_grades(folder)
        fis = self.write_fis("glyph.fis", fis_text(TWO_RULES).replace("'near700'", "'near700 \U0001F697'"))
        # assertOutputs holds the error stream empty.
        self.assertOutputs(folder, run_tool([folder, "--fis", fis]), crisp={}, names=FIXTURE_NAMES)

    # -- valid relations of unusual shape --------------------------------------

    def test_a_relation_in_which_no_rule_fires(self):
        folder = self.copy_of_run("silent")
        for name in ("fout7.txt", "fout8.txt"):
            write_lines(os.path.join(folder, name), [b"0"] * POINTS)
        brakes = self.assertOutputs(folder, run_tool([folder]), crisp={pair: "" for pair in PEAK_PAIRS})
        self.assertEqual(set(brakes.values()), {""})

    def test_a_relation_that_fires_at_one_brake_only(self):
        folder = self.copy_of_run("one-brake")
        for name in ("fout7.txt", "fout8.txt"):
            # Grid order has brake fastest: line k is the brake sample k % (their count).
            edit_lines(os.path.join(folder, name),
                       lambda lines: [line if k % len(SAMPLES[2]) == 4 else b"0" for k, line in enumerate(lines)])
        # Where Total_Mui is above 0 at that brake the crisp brake is that brake.
        fires = [(x, y) for x, y, z, total in zip(*(golden.column_lines()[n] for n in (0, 2, 4, 7)))
                 if z == SAMPLES[2][4] and float(total) > 0]
        self.assertOutputs(folder, run_tool([folder]),
                           crisp={**{(float(x), float(y)): SAMPLES[2][4] for x, y in fires[:1] + fires[-1:]},
                                  SILENT_PAIR: ""})

    # -- damaged files and plots folders it cannot use ---------------------------

    def test_damaged_files_are_refused_before_anything_is_written(self):
        # A plots folder with a file of the user's own stays exactly as it was.
        for label, damage, message in DAMAGES:
            with self.subTest(label):
                folder = self.copy_of_run("damaged")
                os.mkdir(os.path.join(folder, "plots"))
                with open(os.path.join(folder, "plots", "mine.png"), "wb") as f:
                    f.write(USERS_OWN)
                damage(folder)
                done, peak_kib = run_tool_measured([folder])
                self.assertRefused(done, message % folder, folder)
                self.assertLess(peak_kib, MEMORY_CEILING_KIB, "peak resident memory in KiB")
                self.assertEqual(os.listdir(os.path.join(folder, "plots")), ["mine.png"])
                with open(os.path.join(folder, "plots", "mine.png"), "rb") as f:
                    self.assertEqual(f.read(), USERS_OWN)

    def test_plots_a_regular_file(self):
        folder = self.copy_of_run("plots-file")
        with open(os.path.join(folder, "plots"), "wb") as f:
            f.write(USERS_OWN)
        self.assertRefused(run_tool([folder]), "%s/plots: not a folder" % folder, folder)
        with open(os.path.join(folder, "plots"), "rb") as f:
            self.assertEqual(f.read(), USERS_OWN)

    def test_plots_a_folder_that_cannot_be_written(self):
        folder = self.copy_of_run("plots-read-only")
        plots = os.path.join(folder, "plots")
        os.mkdir(plots)
        os.chmod(plots, 0o555)
        os.chmod(self.work, 0o755)
        with as_another_user() as (command, environment):
            done = subprocess.run(command + [folder], capture_output=True, env=environment)
        self.assertRefused(done, "%s/plots: cannot write: Permission denied" % folder, folder)
        self.assertEqual(os.listdir(plots), [])

    def test_an_output_that_cannot_be_replaced_leaves_the_old_outputs(self):
        # grid.csv comes after the four pictures: they must not be replaced either.
        def folder_in_the_way(path):
            os.remove(path)
            os.mkdir(path)

        def immutable(path):
            if os.geteuid() != 0 or shutil.which("chattr") is None:
                self.skipTest("chattr +i needs root and chattr")
            if subprocess.run(["chattr", "+i", path], capture_output=True).returncode != 0:
                self.skipTest("this file system takes no chattr +i")
            self.addCleanup(subprocess.run, ["chattr", "-i", path], capture_output=True)

        cases = [("a folder where grid.csv goes", folder_in_the_way, "a folder, where a file is to go"),
                 ("an immutable grid.csv (chattr +i)", immutable, "cannot be replaced: Operation not permitted")]
        for label, block, reason in cases:
            with self.subTest(label):
                folder = self.copy_of_run("plots-in-the-way")
                self.assertOutputs(folder, run_tool([folder]))
                plots = os.path.join(folder, "plots")
                block(os.path.join(plots, "grid.csv"))
                before = {name: os.stat(os.path.join(plots, name)) for name in os.listdir(plots)}
                self.assertRefused(run_tool([folder]), "%s/plots/grid.csv: %s; nothing replaced" % (folder, reason),
                                   folder)
                after = {name: os.stat(os.path.join(plots, name)) for name in os.listdir(plots)}
                self.assertEqual(sorted(after), sorted(before))
                for name, status in before.items():
                    self.assertEqual((after[name].st_ino, after[name].st_mtime_ns),
                                     (status.st_ino, status.st_mtime_ns), name)

    @unittest.skipUnless(hasattr(os, "posix_spawn"), "signals are POSIX's")
    def test_a_signal_at_start_ends_the_tool_before_it_writes(self):
        # The signal is sent as soon as the tool runs, held from its first
        # instruction: it comes before and while matplotlib is imported, at
        # every moment the tool holds it, and is taken once it may be.
        for name in ENDING_SIGNALS:
            with self.subTest(name):
                number = getattr(signal, name)
                folder = self.copy_of_run("signalled-at-start")
                pid, out, err = spawn_tool([folder], blocked=[number])
                os.kill(pid, number)
                # Ended by the signal, as a shell and make expect, without a word.
                self.assertEqual(ended(pid, out, err), (-number, b"", b""))
                self.assertFalse(os.path.exists(os.path.join(folder, "plots")))

    @unittest.skipUnless(hasattr(os, "posix_spawn"), "signals are POSIX's")
    def test_a_signal_while_drawing_leaves_the_plots_folder_as_it_was(self):
        def stagings(plots):
            return [os.path.join(plots, entry) for entry in os.listdir(plots) if entry.startswith(".staging-")]

        # Each moment: what shows it has come, and whether the folder holds a
        # file of the user's own before (else the tool makes it).
        moments = [
            ("as the tool makes plots/", lambda plots: os.path.isdir(plots), False),
            ("once its staging folder is there", lambda plots: stagings(plots), True),
            ("once a picture is in its staging folder",
             lambda plots: any(name.endswith(".png") for staging in stagings(plots) for name in os.listdir(staging)),
             True),
        ]
        for moment, come, users_own in moments:
            for name in ENDING_SIGNALS:
                with self.subTest(moment=moment, signal=name):
                    number = getattr(signal, name)
                    folder = self.copy_of_run("signalled")
                    plots = os.path.join(folder, "plots")
                    if users_own:
                        os.mkdir(plots)
                        with open(os.path.join(plots, "mine.png"), "wb") as f:
                            f.write(USERS_OWN)
                    pid, out, err = spawn_tool([folder])
                    while True:
                        try:
                            if come(plots):
                                break
                        except FileNotFoundError:
                            pass  # a folder removed as it was looked into
                        self.assertEqual(os.waitpid(pid, os.WNOHANG), (0, 0), "the tool ended before that moment")
                        os.sched_yield()
                    os.kill(pid, number)
                    self.assertEqual(ended(pid, out, err), (-number, b"", b""))
                    if users_own:
                        self.assertEqual(os.listdir(plots), ["mine.png"])
                    else:
                        self.assertFalse(os.path.exists(plots))

    @unittest.skipUnless(hasattr(os, "posix_spawn"), "signals are POSIX's")
    def test_a_signal_while_fuzzybrake_eval_runs_ends_it_too(self):
        """A stand-in for fuzzybrake-eval that says it has started and waits:
        the signal ends the tool by that signal, and the command with it,
        and nothing is written."""
        place = os.path.join(self.work, "waiting-eval")
        shutil.rmtree(place, ignore_errors=True)
        os.makedirs(place)
        tool = copy_tool(place)
        started = os.path.join(place, "started")
        with open(os.path.join(place, "fuzzybrake-eval"), "w") as f:
            f.write('#!/bin/sh\necho $$ > "%s.part" && mv "%s.part" "%s"\nexec sleep 60\n' % ((started,) * 3))
        for name in ENDING_SIGNALS:
            with self.subTest(signal=name):
                number = getattr(signal, name)
                folder = self.copy_of_run("signalled-eval")
                with contextlib.suppress(FileNotFoundError):
                    os.remove(started)
                pid, out, err = spawn_tool([folder, "--fis", tool_fis()], tool=tool)
                while not os.path.exists(started):
                    self.assertEqual(os.waitpid(pid, os.WNOHANG), (0, 0), "the tool ended before it ran the command")
                    os.sched_yield()
                with open(started) as f:
                    command = int(f.read())
                os.kill(pid, number)
                self.assertEqual(ended(pid, out, err), (-number, b"", b""))
                # Killed and reaped by the tool before it ended: no such process.
                with self.assertRaises(ProcessLookupError):
                    os.kill(command, 0)
                self.assertFalse(os.path.exists(os.path.join(folder, "plots")))

    @unittest.skipUnless(sys.platform.startswith("linux"), "a display is named by DISPLAY on Linux")
    def test_show_without_a_display_says_so(self):
        folder = self.copy_of_run("no-display")
        environment = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "MPLBACKEND")}
        done = run_tool([folder, "--show"], env=environment, timeout=120)
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stderr.decode(), "fuzzybrake-plot: --show: no display (DISPLAY is not set): "
                                               "the pictures are written to %s/plots, not shown\n" % folder)
        self.assertEqual([os.path.basename(line) for line in done.stdout.decode().splitlines()], OUTPUTS)
        for name in OUTPUTS:
            self.assertTrue(os.path.isfile(os.path.join(folder, "plots", name)), name + " missing")


if __name__ == "__main__":
    PROGRAM, TOOL = (os.path.abspath(p) for p in sys.argv[1:3])
    VERSION = sys.argv[3]
    rest = sys.argv[4:]
    if rest[:1] == ["--fis"]:
        FIS, rest = os.path.abspath(rest[1]), rest[2:]
    if rest[:1] == ["--page"]:
        VIEWER, NODE, rest = os.path.abspath(rest[1]), rest[2], rest[3:]
    chosen = None
    if rest[:1] == ["--part"]:
        index, count = (int(n) for n in rest[1].split("/"))
        assert 1 <= index <= count, "--part K/N with 1 <= K <= N, not " + rest[1]
        names = unittest.TestLoader().getTestCaseNames(PlotToolTest)
        chosen = ["PlotToolTest." + name for name in names[index - 1::count]]
        rest = rest[2:]
    unittest.main(argv=sys.argv[:1] + rest, defaultTest=chosen, verbosity=2)
