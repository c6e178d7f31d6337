#!/usr/bin/env python3
"""The golden files: what the program's rule base must give, written under
tests/golden/ by the independent evaluation of rule_base_oracle.py and
checked in, so that a change to the rule base shows as a diff to read.
The tests read their expected values from here.

    golden.py            checks that the golden files are what the header gives
    golden.py --update   writes them anew from the header, for review in git diff
    golden.py --compare NAME FILE
                         checks that a file the build made is the golden file NAME

A check that fails names the first differing line, once.
"""

import argparse
import functools
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import rule_base_oracle  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
HEADER = os.path.join(ROOT, "src", "fuzzy", "braking_rules.h")
FOLDER = os.path.join(ROOT, "tests", "golden")
COLUMNS = "columns.txt"
CRISP = "crisp.txt"
DIALOGUE = "dialogue.txt"
FIS = "fuzzybrake.fis"
COLUMN_HEADER = "speed distance brake mu_speed mu_distance mu_brake rule1_output total_mui"
CRISP_HEADER = "speed distance crisp_brake crisp_brake_of_the_written_total_mui"


def _crisp_text(value):
    return "-" if value is None else "%.12g" % float(value)


def contents(header=HEADER):
    """{file name: its text} as the header's rule base gives them."""
    evaluation = rule_base_oracle.Evaluation(rule_base_oracle.read_header(header))
    columns = evaluation.column_lines()
    # Rows in the order of the files' columns: coordinates first, then rule 1, then the aggregate.
    order = [0, 2, 4, 1, 3, 5, 6, 7]
    rows = [" ".join(columns[k][i] for k in order) for i in range(len(columns[0]))]
    crisp = ["%s %s %s %s" % (evaluation.text(x), evaluation.text(y), _crisp_text(evaluation.crisp(x, y)),
                              _crisp_text(evaluation.written_crisp(x, y)))
             for x, y in evaluation.input_pairs()]
    return {
        COLUMNS: "\n".join([COLUMN_HEADER] + rows) + "\n",
        CRISP: "\n".join([CRISP_HEADER] + crisp) + "\n",
        DIALOGUE: "\n".join(evaluation.prompts()) + "\n",
        FIS: evaluation.fis_text(),
    }


@functools.lru_cache(maxsize=None)
def read(name):
    with open(os.path.join(FOLDER, name), encoding="utf-8") as f:
        return f.read()


def first_difference(name, expected, actual):
    """One line that says where a golden file and the header part."""
    expected_lines, actual_lines = expected.splitlines(), actual.splitlines()
    for number, (want, have) in enumerate(zip(expected_lines, actual_lines), start=1):
        if want != have:
            return "%s line %d: the golden file has '%s', the header gives '%s'" % (name, number, have, want)
    return "%s: %d lines in the golden file, the header gives %d" % (name, len(actual_lines), len(expected_lines))


def check(header=HEADER):
    """Gives the faults: none when every golden file is what the header gives."""
    faults = []
    for name, text in contents(header).items():
        path = os.path.join(FOLDER, name)
        if not os.path.exists(path):
            faults.append("%s: missing" % name)
        elif read(name) != text:
            faults.append(first_difference(name, text, read(name)))
    return faults


def update(header=HEADER):
    read.cache_clear()
    os.makedirs(FOLDER, exist_ok=True)
    for name, text in contents(header).items():
        with open(os.path.join(FOLDER, name), "w", encoding="utf-8", newline="\n") as f:
            f.write(text)


# -- what the tests read ---------------------------------------------------------

def column_lines():
    """The eight column files' lines, each a list of value texts in grid order."""
    rows = [line.split(" ") for line in read(COLUMNS).splitlines()[1:]]
    order = [0, 3, 1, 4, 2, 5, 6, 7]  # file n's column in a row
    return [[row[k] for row in rows] for k in order]


def column_files(line_end):
    """The bytes of "fout1.txt" to "fout8.txt" with the given line end."""
    return [b"".join(line.encode() + line_end for line in column) for column in column_lines()]


def total_mui_text(point):
    """Total_Mui as the program writes it at a grid point (x, y, z), as texts or numbers."""
    wanted = [float(v) for v in point]
    for line in read(COLUMNS).splitlines()[1:]:
        values = line.split(" ")
        if [float(v) for v in values[:3]] == wanted:
            return values[7]
    raise KeyError("no grid point %s in %s" % (" ".join(str(v) for v in point), COLUMNS))


def prompts():
    return read(DIALOGUE).splitlines()


def variable_names():
    """The three variables' names by role (first input, second input,
    output), as the golden FIS file has them."""
    return re.findall(r"^\[(?:Input1|Input2|Output1)\]\nName='([^']*)'$", read(FIS), flags=re.M)


def samples():
    """Each variable's sample texts by role, in grid order, as the golden
    column file has them."""
    rows = [line.split(" ")[:3] for line in read(COLUMNS).splitlines()[1:]]
    return [list(dict.fromkeys(row[k] for row in rows)) for k in range(3)]


def rule_peaks():
    """Each rule's three sets' peaks (first input, second input, output), as
    numbers, from the golden FIS file."""
    fis = read(FIS)
    peaks = {}
    for section, body in re.findall(r"^\[(Input1|Input2|Output1)\]\n(.*?)(?=^\[|\Z)", fis, flags=re.M | re.S):
        peaks[section] = [float(corners.split()[1]) for corners in re.findall(r"^MF\d+=.*\[([^\]]*)\]$", body, flags=re.M)]
    rules = re.search(r"^\[Rules\]\n(.*)", fis, flags=re.M | re.S).group(1).splitlines()
    picked = [[int(n) for n in re.match(r"\s*(\d+) (\d+), (\d+)", rule).groups()] for rule in rules if rule.strip()]
    return [tuple(peaks[section][n - 1] for section, n in zip(("Input1", "Input2", "Output1"), rule)) for rule in picked]


def crisp_brakes(written=False):
    """{(x, y): the crisp output as a float, or None where no rule fires};
    `written`: the centroid of the written Total_Mui instead of the exact one."""
    crisp = {}
    for line in read(CRISP).splitlines()[1:]:
        x, y, exact, of_written = line.split(" ")
        value = of_written if written else exact
        crisp[(int(x), int(y))] = None if value == "-" else float(value)
    return crisp


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--update", action="store_true", help="write the golden files anew from the header")
    parser.add_argument("--header", default=HEADER, help="the rule-base header (default: the program's)")
    parser.add_argument("--compare", nargs=2, metavar=("NAME", "FILE"),
                        help="check that FILE, made by the build, is the golden file NAME")
    arguments = parser.parse_args()
    if arguments.compare:
        name, path = arguments.compare
        with open(path, encoding="utf-8", newline="") as f:
            made = f.read()
        if made != read(name):
            print(first_difference(name, made, read(name)).replace("the header gives", "%s has" % path))
            return 1
        print("%s is the golden %s" % (path, name))
        return 0
    if arguments.update:
        update(arguments.header)
        print("golden files written to %s: read them in git diff" % os.path.relpath(FOLDER))
        return 0
    faults = check(arguments.header)
    for fault in faults:
        print(fault)
    if faults:
        print("after a change to the rule base: tests/oracle/golden.py --update, then read the diff")
        return 1
    print("golden files: what %s gives" % os.path.relpath(arguments.header, ROOT))
    return 0


if __name__ == "__main__":
    sys.exit(main())
