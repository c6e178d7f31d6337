"""fuzzybrake-eval run as a user would: a FIS file of its own in a fresh
folder, bytes on standard input; status, standard output and standard error
compared exactly. The answers are worked out by hand in each case.

    eval_command_test.py "COMMAND" VERSION [crlf]

COMMAND starts fuzzybrake-eval ("build/fuzzybrake-eval", or "wine
build/windows/fuzzybrake-eval.exe"); crlf: the platform ends its lines so.
"""
import os
import shlex
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from captured import run_captured  # noqa: E402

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

USAGE = ("usage: fuzzybrake-eval [--sampling sum|octave|fuzzylite] [--samples N] FILE.fis\n"
         "       fuzzybrake-eval --aggregates FILE.fis\n")


def with_defuzzification(method):
    """MAMDANI with `method` in place of its default, the centroid."""
    return MAMDANI.replace("NumOutputs=2\n", "NumOutputs=2\nDefuzzMethod='%s'\n" % method)


# Given aggregates, each defuzzified by the file's method with plain sums; the
# positions on the first line. The answers by hand: at 0, 1, 2 the grades
# 0, 0.5, 1 have the centroid 2.5 / 1.5 and reach half their total at the
# last sample; 1, 0.5, 1 peak at 0 and 2 and reach half at the second;
# 1, 0, 1 reach half their total 2 at the first.
AGGREGATES = "0 1 2\n0 0.5 1\n1 0.5 1\n1 0 1\n0 0 0\n"
# Half the total of 200 grades of 0.1 is reached exactly at the 100th sample
# (position 99), which the float sums put many units in the last place past
# it; 50 grades of 0.3 (which float sums do not make equal) peak alike at 0
# to 49, whose mean is 24.5.
LONG_SUMS = " ".join(str(k) for k in range(200)) + "\n" + " ".join(["0.1"] * 200) + "\n" + \
    " ".join(["0.3"] * 50 + ["0"] * 150) + "\n"


class Command(unittest.TestCase):
    def run_eval(self, arguments, stdin="", files=None):
        with tempfile.TemporaryDirectory() as folder:
            for name, text in (files or {}).items():
                with open(os.path.join(folder, name), "w", encoding="utf-8") as out:
                    out.write(text)
            status, out, err = run_captured(EVAL + arguments, stdin.encode(), cwd=folder, timeout=60)
            ends = lambda text: text.decode().replace(LINE_END, "\n")
            return status, ends(out), ends(err)

    def test_each_sampling_takes_its_own_tools_samples_unless_told(self):
        # fuzzylite's resolution is 100 unless set; Octave's and the toolbox's 101.
        for sampling, count in (("fuzzylite", "100"), ("octave", "101"), ("sum", "101")):
            answers = {given: self.run_eval(["--sampling", sampling, *given, "rise.fis"], "10\n",
                                            {"rise.fis": MAMDANI})
                       for given in ((), ("--samples", count), ("--samples", "37"))}
            self.assertEqual(answers[()], answers[("--samples", count)], sampling)
            self.assertNotEqual(answers[()], answers[("--samples", "37")], sampling)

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
             (3, "", "bad.fis:5: the range's ends must be finite numbers, the first below the second, within 1e9\n"
                     "bad.fis:6: the set's parameters must be finite numbers\n"
                     "bad.fis:12: the output 'y' has no set 2\n")),
            ("a whole-file obstacle without a line, a refused count said once", ["nine.fis"], "", {"nine.fis":
             SUGENO.replace("DefuzzMethod", "NumInputs=9\nDefuzzMethod").replace("\n[Rules]", "".join(
                 f"\n[Input{k}]\nName='x{k}'\nRange=[0 1]\nMF1='a':'trimf',[0 0.5 1]" for k in range(2, 10)) +
                 "\n[Rules]")},
             (3, "", "nine.fis:4: '9' is no count from 1 to 8\n"
                     "nine.fis:49: a rule names a set for each of the 9 inputs and 1 outputs\n"
                     "nine.fis:50: a rule names a set for each of the 9 inputs and 1 outputs\n")),
            ("no input at all", ["none.fis"], "", {"none.fis": "[System]\nType='sugeno'\n[Rules]\n"},
             (3, "", "none.fis: 1 to 8 inputs expected\nnone.fis: 1 to 4 outputs expected\nnone.fis: no rules\n")),
            ("no such file", ["none.fis"], "", {},
             (3, "", f"fuzzybrake-eval: none.fis: cannot be read: {os.strerror(2)}\n")),
            ("no such sampling", ["--sampling", "matlab", "x.fis"], "", {},
             (2, "", "fuzzybrake-eval: 'matlab' is no sampling: sum, octave or fuzzylite\n" + USAGE)),
            ("too few samples", ["--samples", "1", "x.fis"], "", {},
             (2, "", "fuzzybrake-eval: '1' is no sample count from 2 to 1000000\n" + USAGE)),
            ("no file", [], "", {}, (2, "", "fuzzybrake-eval: no FIS file\n" + USAGE)),
            ("help", ["--help"], "", {}, (0, USAGE, "")),
            ("an option without its number", ["x.fis", "--samples"], "", {},
             (2, "", "fuzzybrake-eval: '--samples' needs a number\n" + USAGE)),
            ("an option without its name", ["x.fis", "--sampling"], "", {},
             (2, "", "fuzzybrake-eval: '--sampling' needs a name\n" + USAGE)),
            ("an option given twice", ["--samples", "3", "--samples", "5", "x.fis"], "", {},
             (2, "", "fuzzybrake-eval: '--samples' given twice\n" + USAGE)),
            ("-- ends the options", ["--sampling", "sum", "--samples", "3", "--", "-rise.fis"], "10\n",
             {"-rise.fis": MAMDANI}, (0, "1.6666666666666667 nan\n", "")),
            ("aggregates by the centroid, nan where every grade is 0", ["--aggregates", "rise.fis"], AGGREGATES,
             {"rise.fis": MAMDANI}, (0, "1.6666666666666667\n1\n1\nnan\n", "")),
            ("aggregates by the bisector", ["--aggregates", "rise.fis"], AGGREGATES,
             {"rise.fis": with_defuzzification("bisector")}, (0, "2\n1\n0\nnan\n", "")),
            ("aggregates by the mean of maximum", ["--aggregates", "rise.fis"], AGGREGATES,
             {"rise.fis": with_defuzzification("mom")}, (0, "2\n1\n1\nnan\n", "")),
            ("aggregates by the smallest of maximum", ["--aggregates", "rise.fis"], AGGREGATES,
             {"rise.fis": with_defuzzification("som")}, (0, "2\n0\n0\nnan\n", "")),
            ("aggregates by the largest of maximum", ["--aggregates", "rise.fis"], "0 1 2\r\n0 0.5 1\r\n1 0.5 1\r\n",
             {"rise.fis": with_defuzzification("lom")}, (0, "2\n2\n", "")),
            ("a tie reached by long sums is a tie: the bisector", ["--aggregates", "rise.fis"], LONG_SUMS,
             {"rise.fis": with_defuzzification("bisector")}, (0, "99\n24\n", "")),
            ("the mean of a long run at the maximum", ["--aggregates", "rise.fis"], LONG_SUMS,
             {"rise.fis": with_defuzzification("mom")}, (0, "99.5\n24.5\n", "")),
            ("aggregates: nothing read, nothing answered", ["--aggregates", "rise.fis"], "", {"rise.fis": MAMDANI},
             (0, "", "")),
            ("aggregates: a bad line, the lines before answered", ["--aggregates", "rise.fis"],
             "0 1 2\n0 0.5 1\n0 1\n1 1 1\n", {"rise.fis": MAMDANI},
             (1, "1.6666666666666667\n", "fuzzybrake-eval: aggregate line 3: 3 grades expected, "
                                          "each from 0 to 64: '0 1'\n")),
            ("aggregates: a negative grade", ["--aggregates", "rise.fis"], "0 1 2\n0 -0.5 1\n",
             {"rise.fis": MAMDANI}, (1, "", "fuzzybrake-eval: aggregate line 2: 3 grades expected, "
                                            "each from 0 to 64: '0 -0.5 1'\n")),
            ("aggregates: an infinite grade", ["--aggregates", "rise.fis"], "0 1 2\n0 inf 1\n",
             {"rise.fis": MAMDANI}, (1, "", "fuzzybrake-eval: aggregate line 2: 3 grades expected, "
                                            "each from 0 to 64: '0 inf 1'\n")),
            ("aggregates: positions out of order", ["--aggregates", "rise.fis"], "0 2 1\n0 0.5 1\n",
             {"rise.fis": MAMDANI}, (1, "", "fuzzybrake-eval: positions line 1: 2 to 1000000 finite numbers "
                                            "expected, in ascending order: '0 2 1'\n")),
            ("aggregates: one position", ["--aggregates", "rise.fis"], "0\n1\n", {"rise.fis": MAMDANI},
             (1, "", "fuzzybrake-eval: positions line 1: 2 to 1000000 finite numbers expected, "
                     "in ascending order: '0'\n")),
            ("aggregates of a file that weighs rule values", ["--aggregates", "line.fis"], "0 1\n1 1\n",
             {"line.fis": SUGENO}, (3, "", "fuzzybrake-eval: line.fis: DefuzzMethod='wtaver' weighs the rules' "
                                           "values: no sampled aggregate to defuzzify\n")),
            ("aggregates of a refused file", ["--aggregates", "bad.fis"], "0 1\n", {"bad.fis": REFUSED},
             (3, "", "bad.fis:5: the range's ends must be finite numbers, the first below the second, within 1e9\n"
                     "bad.fis:6: the set's parameters must be finite numbers\n"
                     "bad.fis:12: the output 'y' has no set 2\n")),
            ("aggregates take no sampling", ["--aggregates", "--sampling", "sum", "rise.fis"], "", {},
             (2, "", "fuzzybrake-eval: --aggregates takes no --sampling or --samples: the first line gives "
                     "the samples, summed plainly\n" + USAGE)),
            ("aggregates take no sample count", ["--samples", "3", "--aggregates", "rise.fis"], "", {},
             (2, "", "fuzzybrake-eval: --aggregates takes no --sampling or --samples: the first line gives "
                     "the samples, summed plainly\n" + USAGE)),
            ("a long line is quoted cut short", ["line.fis"], "1 " * 100000 + "\n", {"line.fis": SUGENO},
             (1, "", "fuzzybrake-eval: point line 1: 1 numbers expected, the inputs' values: '" + "1 " * 32 +
              "...'\n")),
            ("control characters are quoted escaped", ["line.fis"], "1\r2\x1b\n", {"line.fis": SUGENO},
             (1, "", "fuzzybrake-eval: point line 1: 1 numbers expected, the inputs' values: '1\\r2\\x1b'\n")),
            ("a NUL in a point line", ["line.fis"], "1\x002\n", {"line.fis": SUGENO},
             (1, "", "fuzzybrake-eval: point line 1: 1 numbers expected, the inputs' values: '1\\x002'\n")),
            ("an infinite input", ["line.fis"], "1\ninf\n", {"line.fis": SUGENO},
             (1, "1\n", "fuzzybrake-eval: point line 2: 1 numbers expected, each finite: 'inf'\n")),
            ("an input beyond the double range", ["line.fis"], "-1e309\n", {"line.fis": SUGENO},
             (1, "", "fuzzybrake-eval: point line 1: 1 numbers expected, each finite: '-1e309'\n")),
            ("a nan input", ["line.fis"], "nan\n", {"line.fis": SUGENO},
             (1, "", "fuzzybrake-eval: point line 1: 1 numbers expected, each finite: 'nan'\n")),
            ("a hexadecimal input", ["line.fis"], "0x1p3\n", {"line.fis": SUGENO},
             (1, "", "fuzzybrake-eval: point line 1: 1 numbers expected, each a decimal number: '0x1p3'\n")),
            ("aggregates: grades beyond 1", ["--aggregates", "rise.fis"], "0 1\n1e308 1e308\n",
             {"rise.fis": MAMDANI}, (1, "", "fuzzybrake-eval: aggregate line 2: 2 grades expected, "
                                            "each from 0 to 64: '1e308 1e308'\n")),
            ("aggregates: a sum of rules' grades above 1", ["--aggregates", "rise.fis"], "0 1\n0.5 1.5\n",
             {"rise.fis": MAMDANI}, (0, "0.75\n", "")),
            ("aggregates: a grade above a sum of 64 rules'", ["--aggregates", "rise.fis"], "0 1\n0.5 64.5\n",
             {"rise.fis": MAMDANI}, (1, "", "fuzzybrake-eval: aggregate line 2: 2 grades expected, "
                                            "each from 0 to 64: '0.5 64.5'\n")),
        ]
        for name, arguments, stdin, files, expected in cases:
            with self.subTest(name):
                self.assertEqual(self.run_eval(arguments, stdin, files), expected)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
