"""The end-to-end cases: what a user types, and what the program must show,
report and leave behind.

Every case runs in a fresh folder. `stdout` and `stderr` are lists of lines,
compared byte for byte with the platform's line end after each. In `stderr`,
{NAME} stands for the system's text for that failure (see run_e2e.REASONS).
"""

from dataclasses import dataclass, field
from typing import List, Optional

PROMPTS = [
    "Write speed (0, 4, 8 ... 40)",
    "Write distance (0, 20, 40 ... 1000)",
    "Write brake (0, 1, 2 ... 10)",
]


def result(value):
    return PROMPTS + ["Total_Mui = " + value]


@dataclass
class Case:
    name: str
    stdin: bytes
    stdout: List[str]
    stderr: List[str] = field(default_factory=list)
    status: int = 0
    # What the folder holds before the run, one of run_e2e.SETUPS; None for an empty folder.
    setup: Optional[str] = None
    # Where standard output goes: None for a pipe, "full" for /dev/full, "closed",
    # or "broken pipe" for a pipe with no reader.
    output: Optional[str] = None


CASES = [
    # Queries that match a grid point.
    Case("typical run answers the peak of the first rule", b"20\n700\n4\nok\n", result("1")),
    Case("peak of the second rule", b"28\n500\n5\nok\n", result("1")),
    Case("a fractional aggregate", b"16\n560\n3\nok\n", result("0.15")),
    Case("typed values are truncated toward zero", b"24.9\n600.7\n4.2\nok\n", result("0.5")),
    Case("a small negative speed selects 0", b"-0.5\n0\n0\nok\n", result("0")),
    Case("40.9 selects the last speed", b"40.9\n1000\n10\nok\n", result("0")),
    Case("an underflowing number is a well-formed 0", b"1e-999\n0\n0\nok\n", result("0")),
    Case("all on one line, pause word included", b"24 600 4 x", result("0.5")),
    Case("empty lines before numbers and during the pause", b"\n\n20\n\n700\n\n4\n\n\nword\n",
         result("1")),
    Case("lines typed with CR LF", b"20\r\n700\r\n4\r\nok\r\n", result("1")),
    Case("the last number runs up to the end of input", b"20 700 4", result("1")),
    Case("a pause word of any length", b"20 700 4 " + b"w" * 100000 + b"\n", result("1")),

    # Long decimals beside the midpoint between a grid coordinate and the
    # double below it: only a correctly rounded conversion tells them apart.
    Case("a brake a hair below the midpoint under 4 reads as brake 3",
         b"20 700 3.99999999999999977795539507496869 x\n", result("0.5")),
    Case("a brake a hair above the midpoint under 4 reads as brake 4",
         b"20 700 3.9999999999999997779553950749686919153 x\n", result("1")),
    Case("a speed a hair above the midpoint under 28 reads as 28",
         b"27.99999999999999822364316059974953532219 500 5 x\n", result("1")),
    Case("a speed a hair below the midpoint under 20 reads as 19, off the grid",
         b"19.999999999999998223643160599749535322 700 4 x\n", PROMPTS),
    # Exponents and digit counts far beyond any double still add up exactly.
    Case("150 million zeros scaled back by their exponent",
         b"2" + b"0" * 150000000 + b"e-149999999 700 4 x\n", result("1")),
    Case("150 million leading zeros scaled up by their exponent",
         b"0." + b"0" * 150000000 + b"20e150000002 700 4 x\n", result("1")),

    # Well-formed numbers that match no grid point: silent, status 0.
    Case("speed 5 is not on the grid", b"5\n700\n4\nok\n", PROMPTS),
    Case("speed 3.99 selects 3, not on the grid", b"3.99\n700\n4\nok\n", PROMPTS),
    Case("speed 44 is past the grid", b"44\n0\n0\nok\n", PROMPTS),
    Case("distance 1001 is not on the grid", b"0\n1001\n0\nok\n", PROMPTS),
    Case("brake 11 is past the grid", b"0\n0\n11\nok\n", PROMPTS),
    Case("distance beyond the 32-bit range", b"0\n1e12\n0\nok\n", PROMPTS),
    Case("speed at the largest finite double", b"1.7976931348623157e308 0 0 ok", PROMPTS),

    # Queries that cannot be read: reported, never answered.
    Case("letters for the speed", b"abc\n", PROMPTS, ["fuzzybrake: speed: not a number"], 1),
    Case("letters after the speed's digits", b"12abc\n", PROMPTS,
         ["fuzzybrake: distance: not a number"], 1),
    Case("an exponent without digits", b"2e\n700\n4\nok\n", PROMPTS,
         ["fuzzybrake: speed: not a number"], 1),
    Case("a sign alone for the brake", b"20 700 -\n", PROMPTS,
         ["fuzzybrake: brake: not a number"], 1),
    Case("a speed too large for a double", b"1e999\n700\n4\nok\n", PROMPTS,
         ["fuzzybrake: speed: number out of range"], 1),
    Case("empty input", b"", PROMPTS, ["fuzzybrake: speed: no input"], 1),
    Case("input ends before the brake", b"20\n700\n", PROMPTS, ["fuzzybrake: brake: no input"], 1),
    Case("a NUL byte is not whitespace", b"\0 20 700 4 ok", PROMPTS,
         ["fuzzybrake: speed: not a number"], 1),
    Case("a byte above 127 is not part of a number", b"20 \xb2700 4 ok", PROMPTS,
         ["fuzzybrake: distance: not a number"], 1),

    # Column files that were there before, or cannot be made.
    Case("longer files of the same names are emptied first", b"20 700 4 ok\n", result("1"),
         setup="stale files"),
    Case("a directory in the place of a column file", b"20 700 4 ok\n", result("1"),
         ["fuzzybrake: cannot create fout3.txt: {DIRECTORY}"], 1, setup="fout3.txt is a directory"),
    Case("a column file on a full disk", b"20 700 4 ok\n", result("1"),
         ["fuzzybrake: cannot write fout3.txt: {ENOSPC}"], 1, setup="fout3.txt is /dev/full"),
    Case("a write-protected column file", b"20 700 4 ok\n", result("1"),
         ["fuzzybrake: cannot create fout3.txt: {EACCES}"], 1, setup="fout3.txt is write-protected"),

    # Standard output that cannot be written.
    Case("standard output on a full disk", b"20 700 4 ok\n", [],
         ["fuzzybrake: cannot write standard output: {ENOSPC}"], 1, output="full"),
    Case("standard output closed", b"20 700 4 ok\n", [],
         ["fuzzybrake: cannot write standard output: {EBADF}"], 1, output="closed"),
    Case("standard output a pipe whose reader has gone", b"20 700 4 ok\n", [],
         ["fuzzybrake: cannot write standard output: {EPIPE}"], 1, output="broken pipe"),
]
