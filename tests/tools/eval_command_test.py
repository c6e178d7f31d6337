"""fuzzybrake-eval run as a user would: a FIS file of its own in a fresh
folder, bytes on standard input; status, standard output and standard error
compared exactly. The answers are worked out by hand in each case.

    eval_command_test.py "COMMAND" VERSION [crlf]

COMMAND starts fuzzybrake-eval ("build/fuzzybrake-eval", or "wine
build/windows/fuzzybrake-eval.exe"); crlf: the platform ends its lines so.
"""
import os
import shlex
import subprocess
import sys
import tempfile
import unittest

EVAL, VERSION = shlex.split(sys.argv[1]), sys.argv[2]
LINE_END = "\r\n" if sys.argv[3:] == ["crlf"] else "\n"

# y = x on [0, 10]: two triangles weighing the constants 0 and 10.
SUGENO = """[System]
Name='line'
Type='sugeno'
DefuzzMethod='wtaver'
[Input1]
Name='x'
Range=[0 10]
MF1='low':'trimf',[0 0 10]
MF2='high':'trimf',[0 10 10]
[Output1]
Name='y'
Range=[0 10]
MF1='zero':'constant',[0]
MF2='ten':'constant',[10]
[Rules]
1, 1 (1) : 1
2, 2 (1) : 1
"""

# One rule, firing 1 at x = 10, its output the rise of [0 2 2]: on the
# samples 0, 1, 2 the aggregate is 0, 0.5, 1 (centroid 2.5 / 1.5 summed,
# 1.5 / 1 with the ends halved); on the midpoints 0.5, 1.5 of two slices it
# is 0.25, 0.75 (centroid 1.25 / 1).
MAMDANI = """[System]
Name='rise'
Type='mamdani'
NumInputs=1
NumOutputs=2
[Input1]
Name='x'
Range=[0 10]
MF1='high':'trimf',[0 10 10]
[Output1]
Name='y'
Range=[0 2]
MF1='up':'trimf',[0 2 2]
[Output2]
Name='z'
Range=[0 2]
MF1='up':'trimf',[0 2 2]
[Rules]
1, 1 0 (1) : 1
"""

REFUSED = """[System]
Type='mamdani'
[Input1]
Name='x'
Range=[1 0]
MF1='a':'trimf',[0 nan 1]
[Output1]
Name='y'
Range=[0 1]
MF1='b':'trimf',[0 1 1]
[Rules]
1, 2 (1) : 1
"""

USAGE = "usage: fuzzybrake-eval [--sampling sum|octave|fuzzylite] [--samples N] FILE.fis\n"


class Command(unittest.TestCase):
    def run_eval(self, arguments, stdin="", files=None):
        with tempfile.TemporaryDirectory() as folder:
            for name, text in (files or {}).items():
                with open(os.path.join(folder, name), "w", encoding="utf-8") as out:
                    out.write(text)
            done = subprocess.run(EVAL + arguments, input=stdin.encode(), capture_output=True, cwd=folder,
                                  timeout=60)
            ends = lambda text: text.decode().replace(LINE_END, "\n")
            return done.returncode, ends(done.stdout), ends(done.stderr)

    def test_cases(self):
        cases = [
            ("version", ["--version"], "", {}, (0, f"fuzzybrake-eval {VERSION}\n", "")),
            ("Sugeno's weighted average, nan where no rule fires", ["line.fis"], "2.5\n7\n20\n-1e300\n",
             {"line.fis": SUGENO}, (0, "2.5\n7\nnan\nnan\n", "")),
            ("blanks, tabs and CRLF about the numbers", ["line.fis"], "  2.5\t\r\n1e0\n", {"line.fis": SUGENO},
             (0, "2.5\n1\n", "")),
            ("no last line end", ["line.fis"], "3", {"line.fis": SUGENO}, (0, "3\n", "")),
            ("sum sampling", ["--sampling", "sum", "--samples", "3", "rise.fis"], "10\n", {"rise.fis": MAMDANI},
             (0, "1.6666666666666667 nan\n", "")),
            ("octave sampling", ["--sampling", "octave", "--samples", "3", "rise.fis"], "10\n",
             {"rise.fis": MAMDANI}, (0, "1.5 nan\n", "")),
            ("fuzzylite sampling", ["--sampling", "fuzzylite", "--samples", "2", "rise.fis"], "10\n",
             {"rise.fis": MAMDANI}, (0, "1.25 nan\n", "")),
            ("a bad point line, the lines before answered", ["line.fis"], "1\nx y\n3\n", {"line.fis": SUGENO},
             (1, "1\n", "fuzzybrake-eval: point line 2: 1 numbers expected, the inputs' values: 'x y'\n")),
            ("a point of too many numbers", ["line.fis"], "1 2\n", {"line.fis": SUGENO},
             (1, "", "fuzzybrake-eval: point line 1: 1 numbers expected, the inputs' values: '1 2'\n")),
            ("a refused file, one line per obstacle", ["bad.fis"], "", {"bad.fis": REFUSED},
             (3, "", "bad.fis:3: the input 'x' has no range\n"
                     "bad.fis:5: the range's ends must be finite numbers, the first below the second, within 1e9\n"
                     "bad.fis:6: the set's parameters must be finite numbers\n"
                     "bad.fis:12: the output 'y' has no set 2\n")),
            ("no such file", ["none.fis"], "", {},
             (3, "", f"fuzzybrake-eval: none.fis: cannot be read: {os.strerror(2)}\n")),
            ("no such sampling", ["--sampling", "matlab", "x.fis"], "", {},
             (2, "", "fuzzybrake-eval: 'matlab' is no sampling: sum, octave or fuzzylite\n" + USAGE)),
            ("too few samples", ["--samples", "1", "x.fis"], "", {},
             (2, "", "fuzzybrake-eval: '1' is no sample count from 2 to 1000000\n" + USAGE)),
            ("no file", [], "", {}, (2, "", "fuzzybrake-eval: no FIS file\n" + USAGE)),
        ]
        for name, arguments, stdin, files, expected in cases:
            with self.subTest(name):
                self.assertEqual(self.run_eval(arguments, stdin, files), expected)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
