"""fuzzybrake-eval.exe answers the tools' example FIS files as the native
fuzzybrake-eval does, to the last byte: at the grid of points over each
file's inputs that example_files_test.py holds the native command to the
tools with, in `octave` sampling and in `fuzzylite` sampling; where the
Windows C library is known to answer otherwise (PLATFORM_FAULTS), the
difference is pinned. Prints a line a file; fails naming the first line
that differs.

    eval_windows_test.py "WINDOWS_COMMAND" NATIVE_EVAL FOLDER...

WINDOWS_COMMAND starts the .exe ("wine build/windows/bin/fuzzybrake-eval.exe"),
whose lines end in CR LF; NATIVE_EVAL is the native build's command.
"""
import itertools
import math
import os
import shlex
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from captured import run_captured  # noqa: E402
from example_files_test import SAMPLES, difference, example_files, grid, input_ranges, numbers  # noqa: E402

SAMPLINGS = ("octave", "fuzzylite")
# Where the Windows build's C library answers otherwise in the last bits: the
# file's answers must still differ (so that a mend is noticed) and agree to
# NEAR_ENOUGH relative.
#  - gbellmf's std::pow(|x - c| / a, 2b): mingw-w64's pow is off by an ulp
#    and more where glibc's is nearly always correctly rounded.
PLATFORM_FAULTS = {
    "tsukamoto.fis": "its gbellmf sets take std::pow, which mingw-w64 computes otherwise than glibc in the last bits",
}
NEAR_ENOUGH = 1e-13


def answered(command, path, sampling, points):
    status, out, err = run_captured(command + ["--sampling", sampling, "--samples", str(SAMPLES), path], points)
    return status, out.replace(b"\r\n", b"\n"), err.replace(b"\r\n", b"\n")


def first_difference(native, windows, points):
    """The first line where the two answers differ, with its point, in words."""
    lines = itertools.zip_longest(points.splitlines(), native.splitlines(), windows.splitlines(), fillvalue=b"")
    for number, (point, a, b) in enumerate(lines, start=1):
        if a != b:
            return f"line {number}, point {point.decode()}: native {a.decode()!r}, Windows {b.decode()!r}"
    return "the same lines, other bytes"


def largest_difference(native, windows):
    """The largest relative difference of two answers' numbers; inf where their shapes or NaNs differ."""
    ours, theirs = numbers(native.decode()), numbers(windows.decode())
    if [len(row) for row in ours] != [len(row) for row in theirs]:
        return math.inf
    return difference(ours, theirs)


def main():
    windows, native, folders = shlex.split(sys.argv[1]), sys.argv[2], sys.argv[3:]
    files = example_files(folders)
    if not files:
        print(f"no example files in {folders}")
        return 1
    failures = []
    for path in files:
        inputs = grid(input_ranges(path))
        points = "".join(" ".join(repr(v) for v in point) + "\n" for point in inputs).encode()
        fault = PLATFORM_FAULTS.get(os.path.basename(path))
        said = "the same"
        for sampling in SAMPLINGS:
            expected, got = answered([native], path, sampling, points), answered(windows, path, sampling, points)
            if expected[0] != 0:
                failures.append(f"{path}: the native command refuses it ({sampling}): {expected[2].decode()}")
            elif fault and got[0] == 0 and not got[2]:
                largest = largest_difference(expected[1], got[1])
                if got[1] == expected[1]:
                    failures.append(f"{path}: the same now, where {fault}: take it out of PLATFORM_FAULTS")
                elif largest > NEAR_ENOUGH:
                    failures.append(f"{path}, {sampling} sampling: differs by {largest:.3g}; "
                                    + first_difference(expected[1], got[1], points))
                said = f"differs by {largest:.2g} at most: {fault}"
            elif got != expected:
                failures.append(f"{path}, {sampling} sampling: status {got[0]}, {got[2].decode()!r}; "
                                + first_difference(expected[1], got[1], points))
        print(f"{os.path.relpath(path, '/usr/share'):60} {len(inputs):4} points, "
              f"{' and '.join(SAMPLINGS)}: {said if not failures else 'see below'}")
        if failures:
            break
    for failure in failures:
        print(failure)
    print(f"{len(files)} files")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
