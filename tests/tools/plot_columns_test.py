#!/usr/bin/env python3
"""tools/plot-columns on the files of a real run, and on damaged copies of them.

    plot_columns_test.py PROGRAM PLOT_COLUMNS

Exits 77 (skipped) when gnuplot is missing.
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile

PICTURES = ["memberships.png", "rule1-output.png", "total-mui.png"]
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def png_size(path):
    with open(path, "rb") as f:
        header = f.read(24)
    assert header[:8] == PNG_SIGNATURE, path + " is not a PNG"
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


# Damage to one file, and the message that must name it.
DAMAGES = [
    ("a missing file", lambda d: os.remove(os.path.join(d, "fout5.txt")),
     "plot-columns: %s/fout5.txt: missing"),
    ("files of unequal length", lambda d: edit_lines(os.path.join(d, "fout6.txt"), lambda lines: lines[:6000]),
     "plot-columns: %s/fout6.txt: 6000 lines where fout1.txt has 6171"),
    ("a line that is not a number", lambda d: edit_lines(os.path.join(d, "fout4.txt"), replace_line(17, b"abc")),
     'plot-columns: %s/fout4.txt: line 17: not a number: "abc"'),
    ("an empty line", lambda d: edit_lines(os.path.join(d, "fout7.txt"), replace_line(6171, b"")),
     'plot-columns: %s/fout7.txt: line 6171: not a number: ""'),
    ("a grade above 1", lambda d: edit_lines(os.path.join(d, "fout2.txt"), replace_line(3, b"1.5")),
     "plot-columns: %s/fout2.txt: line 3: 1.5 is outside 0 to 1"),
    ("a speed past the grid", lambda d: edit_lines(os.path.join(d, "fout1.txt"), replace_line(6171, b"44")),
     "plot-columns: %s/fout1.txt: line 6171: 44 is outside 0 to 40"),
    ("a negative distance", lambda d: edit_lines(os.path.join(d, "fout3.txt"), replace_line(12, b"-20")),
     'plot-columns: %s/fout3.txt: line 12: not a number: "-20"'),
]


def run_program(program, folder):
    done = subprocess.run([program], input=b"20 700 4 ok\n", cwd=folder, capture_output=True)
    assert done.returncode == 0, done


def main():
    program, tool = (os.path.abspath(p) for p in sys.argv[1:3])
    if shutil.which("gnuplot") is None:
        print("SKIPPED: gnuplot is not installed (Debian package gnuplot-nox)")
        return 77
    failures = 0
    with tempfile.TemporaryDirectory(prefix="fuzzybrake-plot-") as work:
        run = os.path.join(work, "run")
        os.mkdir(run)
        run_program(program, run)

        # The pictures of a real run, from the folder given and from the current one.
        for label, arguments, cwd in (("a folder argument", [run], work), ("the current folder", [], run)):
            shutil.rmtree(os.path.join(run, "plots"), ignore_errors=True)
            done = subprocess.run([tool] + arguments, cwd=cwd, capture_output=True)
            problems = []
            if done.returncode != 0:
                problems.append("status %d: %s" % (done.returncode, done.stderr.decode()))
            for picture in PICTURES:
                path = os.path.join(run, "plots", picture)
                if not os.path.isfile(path):
                    problems.append(picture + " missing")
                elif min(png_size(path)) < 600 or png_size(path)[0] < 800:
                    problems.append("%s is only %dx%d" % ((picture,) + png_size(path)))
            failures += report("pictures from a real run, " + label, problems)

        # Files with Windows line ends plot the same.
        crlf = os.path.join(work, "crlf")
        shutil.copytree(run, crlf, ignore=shutil.ignore_patterns("plots"))
        for n in range(1, 9):
            path = os.path.join(crlf, "fout%d.txt" % n)
            with open(path, "rb") as f:
                data = f.read()
            with open(path, "wb") as f:
                f.write(data.replace(b"\n", b"\r\n"))
        done = subprocess.run([tool, crlf], capture_output=True)
        failures += report("files with CR LF line ends", [] if done.returncode == 0 else [done.stderr.decode()])

        # Damaged input is refused before any picture is written: older ones stay.
        for label, damage, message in DAMAGES:
            folder = os.path.join(work, "damaged")
            shutil.rmtree(folder, ignore_errors=True)
            shutil.copytree(run, folder)
            damage(folder)
            before = {p: open(os.path.join(folder, "plots", p), "rb").read() for p in PICTURES}
            done = subprocess.run([tool, folder], capture_output=True)
            problems = []
            if done.returncode != 1:
                problems.append("status %d" % done.returncode)
            expected = (message % folder).encode() + b"\n"
            if done.stderr != expected:
                problems.append("stderr %r, expected %r" % (done.stderr, expected))
            for p in PICTURES:
                if open(os.path.join(folder, "plots", p), "rb").read() != before[p]:
                    problems.append(p + " was changed")
            failures += report("refuses " + label, problems)
    print("%d failed" % failures)
    return 1 if failures else 0


def report(name, problems):
    print(("FAIL  %s: %s" % (name, "; ".join(problems))) if problems else "PASS  " + name)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
