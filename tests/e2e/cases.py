"""The end-to-end cases: what a user types, and what the program must show,
report and leave behind.

Every case runs in a fresh folder. `stdout` and `stderr` are lists of lines,
compared byte for byte with the platform's line end after each. In `stderr`,
{NAME} stands for the system's text for that failure (see run_e2e.REASONS).
What a case needs beyond a plain run is named by `setup`, `input` and `output`,
each a record of SETUPS, INPUTS or OUTPUTS below; the runner knows how to
carry them out.
"""

import array
import contextlib
import decimal
import fcntl
import math
import os
import re
import select
import shutil
import subprocess
import stat
import sys
import termios
import threading
import time
from dataclasses import dataclass, field
from fractions import Fraction
from typing import Callable, List, Optional, Tuple

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "oracle"))
import golden  # noqa: E402

# What the program's rule base gives, from the golden files.
PROMPTS = golden.prompts()
# The variables' names, by role: the diagnostics name the one not read.
FIRST, SECOND, OUTPUT = golden.variable_names()

COLUMN_NAMES = ["fout%d.txt" % n for n in range(1, 9)]
STALE_LINE = b"stale contents that must not survive\n"
FILE_SIZE_LIMIT = 16001


def past_the_size_limit(limit):
    """The lines that a file-size limit makes the program say: one for each
    file whose column outgrows it, in the order they reach it, the files
    being written line by line in lockstep."""
    reached = []
    for number, data in enumerate(golden.column_files(b"\n"), start=1):
        lines, size = data.split(b"\n")[:-1], 0
        for index, line in enumerate(lines):
            size += len(line) + 1
            if size > limit:
                reached.append((index, number))
                break
    return ["fuzzybrake: cannot write fout%d.txt: {EFBIG}" % number for _, number in sorted(reached)]


def unread(variable, why):
    """The line that reports a variable the program could not read."""
    return "fuzzybrake: %s: %s" % (variable, why)


def result(*point):
    """What a run that asks for the grid point shows."""
    return PROMPTS + ["Total_Mui = " + golden.total_mui_text(point)]


def answer(*point):
    """What a run that asks for the point shows: its Total_Mui on the grid,
    the prompts alone off it."""
    on_the_grid = all(value in samples for value, samples in zip(point, SAMPLES))
    return result(*point) if on_the_grid else PROMPTS


def typed(*values, end=b" ok\n"):
    return b" ".join(str(v).encode() for v in values) + end


def beside_the_midpoint_under(n, above):
    """A decimal a hair above or below the midpoint between the integer n and
    the double just under it: only a correctly rounded conversion reads the
    one as n and the other as the double under n."""
    middle = (Fraction(math.nextafter(n, -math.inf)) + n) / 2
    with decimal.localcontext() as context:
        context.prec = 120
        exact = decimal.Decimal(middle.numerator) / decimal.Decimal(middle.denominator)
        unit = decimal.Decimal(1).scaleb(-38)
        cut = exact.quantize(unit, rounding=decimal.ROUND_DOWN)
        return str(cut + unit if above else cut).encode()


# The points the cases ask for come from the golden files, so that they move
# with the grid and the sets: each variable's samples, and each rule's peaks
# taken to the nearest sample.
SAMPLES = [[int(float(text)) for text in texts] for texts in golden.samples()]
PEAKS = [tuple(min(samples, key=lambda s: abs(s - peak)) for samples, peak in zip(SAMPLES, peaks))
         for peaks in golden.rule_peaks()]
FIRST_PEAK, LAST_PEAK = PEAKS[0], PEAKS[-1]
FIRST_SAMPLES = tuple(samples[0] for samples in SAMPLES)
LAST_SAMPLES = tuple(samples[-1] for samples in SAMPLES)
# A grid point where Total_Mui is neither 0 nor 1.
_COLUMNS = golden.column_lines()
FRACTIONAL = next(tuple(int(float(_COLUMNS[k][i])) for k in (0, 2, 4)) for i, total in enumerate(_COLUMNS[7])
                  if 0 < float(total) < 1)
# A whole speed between the first two samples, where the speed's step leaves one.
BETWEEN = SAMPLES[0][0] + 1 if SAMPLES[0][1] - SAMPLES[0][0] > 1 else None


@dataclass
class Case:
    name: str
    stdin: bytes
    stdout: List[str]
    stderr: List[str] = field(default_factory=list)
    status: int = 0
    # Instead of `stderr`, where which files fail and in what order is the
    # file system's affair: one or more lines, each matching this pattern.
    stderr_pattern: Optional[str] = None
    setup: Optional[str] = None  # a key of SETUPS; None for an empty folder
    input: Optional[str] = None  # a key of INPUTS; None for a pipe that holds `stdin` at once
    output: Optional[str] = None  # a key of OUTPUTS; None for a pipe that is read


# -- what the folder holds, and how the program is started ---------------------

def write_file(folder, name, data):
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def read_file(folder, name):
    with open(os.path.join(folder, name), "rb") as f:
        return f.read()


def stale_files(folder):
    for name in COLUMN_NAMES:
        write_file(folder, name, STALE_LINE * 20000)


def write_protected(folder):
    write_file(folder, "fout3.txt", STALE_LINE)
    os.chmod(os.path.join(folder, "fout3.txt"), 0o444)


def whole_lines_within(limit):
    """A file cut by a size limit keeps the whole lines that fit: its check."""
    def check(folder, name, expected):
        kept = expected[:limit]
        kept = kept[:kept.rfind(b"\n") + 1]
        actual = read_file(folder, name)
        if actual != kept:
            return "%s holds %d bytes ending %r, expected the %d bytes of whole lines" % (
                name, len(actual), actual[-8:], len(kept))
        return None
    return check


def is_fifo(path):
    return stat.S_ISFIFO(os.lstat(path).st_mode)


class FifoReader:
    """fout3.txt as a FIFO with a reader waiting on it from before the start,
    as in `cat fout3.txt | ...`: what the reader receives must be the whole column."""

    TIMEOUT = 120

    def __init__(self):
        self.readers = {}  # folder -> (thread, received chunks)
        self.lock = threading.Lock()

    def prepare(self, folder):
        path = os.path.join(folder, "fout3.txt")
        os.mkfifo(path)
        # Open without waiting for a writer; poll then waits for one.
        descriptor = os.open(path, os.O_RDONLY | os.O_NONBLOCK)
        chunks = []
        thread = threading.Thread(target=self.gather, args=(descriptor, chunks), daemon=True)
        with self.lock:
            self.readers[folder] = (thread, chunks)
        thread.start()

    def gather(self, descriptor, chunks):
        deadline = time.monotonic() + self.TIMEOUT
        waiting = select.poll()
        waiting.register(descriptor, select.POLLIN)
        try:
            while time.monotonic() < deadline:
                if not waiting.poll(100):
                    continue
                chunk = os.read(descriptor, 1 << 16)
                if not chunk:
                    return  # the writer has closed its end
                chunks.append(chunk)
        finally:
            os.close(descriptor)

    def check(self, folder, name, expected):
        with self.lock:
            thread, chunks = self.readers.pop(folder)
        thread.join(self.TIMEOUT)
        received = b"".join(chunks)
        if thread.is_alive():
            return "the reader of %s never saw the end, %d bytes received" % (name, len(received))
        if received != expected:
            return "the reader of %s received %d bytes, expected %d" % (name, len(received), len(expected))
        return None


FIFO_READER = FifoReader()


def whole_line_prefix(folder, name, expected):
    """A file on a full disk: whatever part of the column it kept ends at a line end."""
    actual = read_file(folder, name)
    if not expected.startswith(actual) or (actual and not actual.endswith(b"\n")):
        return "%s holds %d bytes ending %r, not whole lines of the column" % (name, len(actual), actual[-8:])
    return None


def small_disk(size):
    """Mounts a tmpfs of `size` over the folder, which then fills up halfway through the files."""
    def prepare(folder):
        if shutil.which("mount") is None:
            raise CannotPrepare("no mount program here")
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=%s,mode=0777" % size, "tmpfs", folder],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if mounted.returncode != 0:
            raise CannotPrepare("cannot mount a tmpfs here (needs root)")
    return prepare


def unmount(folder):
    subprocess.run(["umount", folder], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


class CannotPrepare(Exception):
    """The folder cannot be laid out as the case needs on this machine: the case is skipped."""


@dataclass(frozen=True)
class Setup:
    prepare: Callable[[str], None] = lambda folder: None  # lays out the fresh folder
    clean_up: Callable[[str], None] = lambda folder: None  # undoes what prepare did outside the folder
    # What must hold of a column file the program could not write in full:
    # (name, check(folder, name, expected bytes) -> a fault or None).
    own_checks: Tuple[Tuple[str, Callable], ...] = ()
    posix_only: bool = False
    needs: str = ""  # a path that must exist for the case to run
    unprivileged: bool = False  # run as a user who is not root, so write protection holds
    limits: Tuple[str, ...] = ()  # prlimit options for the program's process


def unchanged(test):
    return lambda folder, name, expected: None if test(os.path.join(folder, name)) else name + " was changed"


SETUPS = {
    "stale files": Setup(prepare=stale_files),
    "fout3.txt is a directory": Setup(
        prepare=lambda folder: os.mkdir(os.path.join(folder, "fout3.txt")),
        own_checks=(("fout3.txt", unchanged(lambda path: os.path.isdir(path) and not os.listdir(path))),)),
    "fout3.txt is /dev/full": Setup(
        prepare=lambda folder: os.symlink("/dev/full", os.path.join(folder, "fout3.txt")),
        own_checks=(("fout3.txt", unchanged(lambda path: os.readlink(path) == "/dev/full")),),
        needs="/dev/full"),
    "fout3.txt is write-protected": Setup(
        prepare=write_protected, posix_only=True, unprivileged=True,
        own_checks=(("fout3.txt", unchanged(lambda path: open(path, "rb").read() == STALE_LINE)),)),
    "fout3.txt is a FIFO without a reader": Setup(
        prepare=lambda folder: os.mkfifo(os.path.join(folder, "fout3.txt")), posix_only=True,
        own_checks=(("fout3.txt", unchanged(is_fifo)),)),
    "fout3.txt is a FIFO with a reader": Setup(
        prepare=FIFO_READER.prepare, posix_only=True, own_checks=(("fout3.txt", FIFO_READER.check),)),
    "a full disk of 20 KiB": Setup(
        prepare=small_disk("20k"), clean_up=unmount,
        own_checks=tuple((name, whole_line_prefix) for name in COLUMN_NAMES)),
    "a full disk of 64 KiB": Setup(
        prepare=small_disk("64k"), clean_up=unmount,
        own_checks=tuple((name, whole_line_prefix) for name in COLUMN_NAMES)),
    "a file-size limit": Setup(
        posix_only=True, limits=("--fsize=%d" % FILE_SIZE_LIMIT,),
        own_checks=tuple((name, whole_lines_within(FILE_SIZE_LIMIT))
                         for name, data in zip(COLUMN_NAMES, golden.column_files(b"\n"))
                         if len(data) > FILE_SIZE_LIMIT)),
}


# -- how standard input and standard output are connected ----------------------

EVENT_TIMEOUT = 120


def wait_for(event):
    """Waits until event() holds; false if it did not within the timeout."""
    deadline = time.monotonic() + EVENT_TIMEOUT
    while not event():
        if time.monotonic() > deadline:
            return False
        time.sleep(0.01)
    return True


def waits_for_input(process):
    """Whether the process (on Linux) sleeps in a read of a pipe or in a poll
    for input, as the kernel shows where it sleeps; true as well once it has
    ended, which its caller finds out."""
    if process.poll() is not None:
        return True
    try:
        with open("/proc/%d/wchan" % process.pid) as wchan:
            where = wchan.read()
    except OSError:
        return process.poll() is not None
    return re.search(r"pipe_read|pipe_wait|poll|select", where) is not None


def unread_bytes(descriptor):
    """How many bytes written into a pipe its reader has not taken yet."""
    count = array.array("i", [0])
    fcntl.ioctl(descriptor, termios.FIONREAD, count)
    return count[0]


@dataclass(frozen=True)
class Input:
    """Standard input other than a pipe that holds the case's bytes at once."""
    # (folder, bytes) -> (the descriptor the program gets, feed(process): called
    # once it runs, gives what went wrong or None)
    start: Callable[[str, bytes], Tuple[int, Callable[[subprocess.Popen], Optional[str]]]]
    posix_only: bool = True


def late_pipe(folder, data):
    """A pipe that does not block, written only once the program has shown its
    first prompt and waits for input on it."""
    reader, writer = os.pipe()
    os.set_blocking(reader, False)

    def feed(process):
        try:
            if not wait_for(lambda: select.select([process.stdout], [], [], 0)[0]):
                return "no first prompt"
            if not wait_for(lambda: waits_for_input(process)):
                return "no wait for input after the first prompt"
            os.write(writer, data)
        except BrokenPipeError:
            pass  # it took the empty pipe for the end of input and has gone
        finally:
            os.close(writer)
        return None
    return reader, feed


def the_folder(folder, data):
    return os.open(folder, os.O_RDONLY), lambda process: None


INPUTS = {
    "a non-blocking pipe written late": Input(late_pipe),
    "a directory": Input(the_folder),
}


@dataclass(frozen=True)
class Output:
    """Standard output other than a pipe that is read."""
    # (command) -> a context manager giving (what the program's stdout is, the command that gives it that)
    connect: Callable
    posix_only: bool = False
    needs: str = ""  # a path that must exist for the case to run


def device(path):
    @contextlib.contextmanager
    def connect(command):
        with open(path, "wb") as opened:
            yield opened, command
    return connect


@contextlib.contextmanager
def closed(command):
    yield None, ["sh", "-c", 'exec "$@" >&-', "sh"] + command


@contextlib.contextmanager
def broken_pipe(command):
    reader, writer = os.pipe()
    os.close(reader)
    try:
        yield writer, command
    finally:
        os.close(writer)


OUTPUTS = {
    "full": Output(device("/dev/full"), needs="/dev/full"),
    "closed": Output(closed, posix_only=True),
    "broken pipe": Output(broken_pipe),
}


CASES = [
    # Queries that match a grid point.
    Case("typical run answers the peak of the first rule", b"%d\n%d\n%d\nok\n" % FIRST_PEAK,
         result(*FIRST_PEAK)),
    Case("peak of the last rule", b"%d\n%d\n%d\nok\n" % LAST_PEAK, result(*LAST_PEAK)),
    Case("a fractional aggregate", typed(*FRACTIONAL), result(*FRACTIONAL)),
    Case("typed values are truncated toward zero", b"%d.9\n%d.7\n%d.2\nok\n" % FIRST_PEAK, result(*FIRST_PEAK)),
    Case("a small negative speed selects 0", b"-0.5 %d %d ok\n" % FIRST_SAMPLES[1:],
         answer(0, *FIRST_SAMPLES[1:])),
    Case("a speed past the last sample by less than 1 selects it", b"%d.9 %d %d ok\n" % LAST_SAMPLES,
         result(*LAST_SAMPLES)),
    Case("an underflowing number is a well-formed 0", b"1e-999 %d %d ok\n" % FIRST_SAMPLES[1:],
         answer(0, *FIRST_SAMPLES[1:])),
    Case("all on one line, pause word included", typed(*FIRST_PEAK, end=b" x"), result(*FIRST_PEAK)),
    Case("empty lines before numbers and during the pause", b"\n\n%d\n\n%d\n\n%d\n\n\nword\n" % FIRST_PEAK,
         result(*FIRST_PEAK)),
    Case("lines typed with CR LF", b"%d\r\n%d\r\n%d\r\nok\r\n" % FIRST_PEAK, result(*FIRST_PEAK)),
    Case("the last number runs up to the end of input", typed(*FIRST_PEAK, end=b""), result(*FIRST_PEAK)),
    Case("a pause word of any length", typed(*FIRST_PEAK, end=b" " + b"w" * 100000 + b"\n"), result(*FIRST_PEAK)),

    # Long decimals beside the midpoint between a grid coordinate and the
    # double below it: only a correctly rounded conversion tells them apart.
    Case("a brake a hair below the midpoint under the first peak's reads as the sample under it",
         typed(*FIRST_PEAK[:2], end=b" " + beside_the_midpoint_under(FIRST_PEAK[2], above=False) + b" x\n"),
         answer(FIRST_PEAK[0], FIRST_PEAK[1], FIRST_PEAK[2] - 1)),
    Case("a brake a hair above the midpoint under the first peak's reads as it",
         typed(*FIRST_PEAK[:2], end=b" " + beside_the_midpoint_under(FIRST_PEAK[2], above=True) + b" x\n"),
         result(*FIRST_PEAK)),
    Case("a speed a hair above the midpoint under the last peak's reads as it",
         beside_the_midpoint_under(LAST_PEAK[0], above=True) + b" " + typed(*LAST_PEAK[1:], end=b" x\n"),
         result(*LAST_PEAK)),
    Case("a speed a hair below the midpoint under the first peak's reads as the whole speed under it",
         beside_the_midpoint_under(FIRST_PEAK[0], above=False) + b" " + typed(*FIRST_PEAK[1:], end=b" x\n"),
         answer(FIRST_PEAK[0] - 1, *FIRST_PEAK[1:])),
    # Exponents and digit counts far beyond any double still add up exactly.
    Case("150 million zeros scaled back by their exponent",
         b"%d" % FIRST_PEAK[0] + b"0" * 150000000 + b"e-150000000 " + typed(*FIRST_PEAK[1:], end=b" x\n"),
         result(*FIRST_PEAK)),
    Case("150 million leading zeros scaled up by their exponent",
         b"0." + b"0" * 150000000 + b"%de%d " % (FIRST_PEAK[0], 150000000 + len(str(FIRST_PEAK[0])))
         + typed(*FIRST_PEAK[1:], end=b" x\n"), result(*FIRST_PEAK)),

    # Well-formed numbers that match no grid point: silent, status 0.
    *([Case("a whole speed between two samples is not on the grid", typed(BETWEEN, *FIRST_PEAK[1:]), PROMPTS),
       Case("a speed just under a sample selects the whole speed under it, not on the grid",
            b"%d.99 %d %d ok\n" % (SAMPLES[0][1] - 1, *FIRST_PEAK[1:]), PROMPTS)] if BETWEEN is not None else []),
    Case("a speed past the grid", typed(LAST_SAMPLES[0] + 4, *FIRST_SAMPLES[1:]), PROMPTS),
    Case("a distance 1 past the grid", typed(FIRST_SAMPLES[0], LAST_SAMPLES[1] + 1, FIRST_SAMPLES[2]), PROMPTS),
    Case("a brake 1 past the grid", typed(*FIRST_SAMPLES[:2], LAST_SAMPLES[2] + 1), PROMPTS),
    Case("distance beyond the 32-bit range", b"%d 1e12 %d ok\n" % (FIRST_SAMPLES[0], FIRST_SAMPLES[2]), PROMPTS),
    Case("speed at the largest finite double", b"1.7976931348623157e308 %d %d ok" % FIRST_SAMPLES[1:], PROMPTS),

    # Queries that cannot be read: reported, never answered.
    Case("letters for the speed", b"abc\n", PROMPTS, [unread(FIRST, "not a number")], 1),
    Case("letters after the speed's digits", b"12abc\n", PROMPTS,
         [unread(SECOND, "not a number")], 1),
    Case("an exponent without digits", b"2e\n700\n4\nok\n", PROMPTS,
         [unread(FIRST, "not a number")], 1),
    Case("a sign alone for the brake", b"20 700 -\n", PROMPTS,
         [unread(OUTPUT, "not a number")], 1),
    Case("a speed too large for a double", b"1e999\n700\n4\nok\n", PROMPTS,
         [unread(FIRST, "number out of range")], 1),
    Case("empty input", b"", PROMPTS, [unread(FIRST, "no input")], 1),
    Case("input ends before the brake", b"20\n700\n", PROMPTS, [unread(OUTPUT, "no input")], 1),
    Case("a NUL byte is not whitespace", b"\0 20 700 4 ok", PROMPTS,
         [unread(FIRST, "not a number")], 1),
    Case("a UTF-8 byte-order mark before the first number", b"\xef\xbb\xbf20 700 4 ok", PROMPTS,
         [unread(FIRST, "not a number")], 1),
    Case("a byte above 127 is not part of a number", b"20 \xb2700 4 ok", PROMPTS,
         [unread(SECOND, "not a number")], 1),

    # Column files that were there before, or cannot be made.
    Case("longer files of the same names are emptied first", typed(*FIRST_PEAK), result(*FIRST_PEAK),
         setup="stale files"),
    Case("a directory in the place of a column file", typed(*FIRST_PEAK), result(*FIRST_PEAK),
         ["fuzzybrake: cannot create fout3.txt: {DIRECTORY}"], 1, setup="fout3.txt is a directory"),
    Case("a column file on a full disk", typed(*FIRST_PEAK), result(*FIRST_PEAK),
         ["fuzzybrake: cannot write fout3.txt: {ENOSPC}"], 1, setup="fout3.txt is /dev/full"),
    Case("a write-protected column file", typed(*FIRST_PEAK), result(*FIRST_PEAK),
         ["fuzzybrake: cannot create fout3.txt: {EACCES}"], 1, setup="fout3.txt is write-protected"),
    Case("a FIFO without a reader in the place of a column file", typed(*FIRST_PEAK), result(*FIRST_PEAK),
         ["fuzzybrake: cannot create fout3.txt: {ENXIO}"], 1, setup="fout3.txt is a FIFO without a reader"),
    Case("a FIFO with a reader in the place of a column file receives the column", typed(*FIRST_PEAK),
         result(*FIRST_PEAK), setup="fout3.txt is a FIFO with a reader"),
    Case("column files on a disk of 20 KiB that fills up keep whole lines", typed(*FIRST_PEAK),
         result(*FIRST_PEAK),
         status=1, stderr_pattern=r"fuzzybrake: cannot write fout[1-8]\.txt: {ENOSPC}",
         setup="a full disk of 20 KiB"),
    Case("column files on a disk of 64 KiB that fills up keep whole lines", typed(*FIRST_PEAK),
         result(*FIRST_PEAK),
         status=1, stderr_pattern=r"fuzzybrake: cannot write fout[1-8]\.txt: {ENOSPC}",
         setup="a full disk of 64 KiB"),
    Case("column files past a file-size limit keep whole lines", typed(*FIRST_PEAK), result(*FIRST_PEAK),
         past_the_size_limit(FILE_SIZE_LIMIT), 1, setup="a file-size limit"),

    # Standard input that cannot be read at once, or at all.
    Case("a non-blocking standard input waits for its data", typed(*FIRST_PEAK), result(*FIRST_PEAK),
         input="a non-blocking pipe written late"),
    Case("a directory for standard input", b"", PROMPTS,
         [unread(FIRST, "cannot read standard input: {EISDIR}")], 1, input="a directory"),

    # Standard output that cannot be written.
    Case("standard output on a full disk", typed(*FIRST_PEAK), [],
         ["fuzzybrake: cannot write standard output: {ENOSPC}"], 1, output="full"),
    Case("standard output closed", typed(*FIRST_PEAK), [],
         ["fuzzybrake: cannot write standard output: {EBADF}"], 1, output="closed"),
    Case("standard output a pipe whose reader has gone", typed(*FIRST_PEAK), [],
         ["fuzzybrake: cannot write standard output: {EPIPE}"], 1, output="broken pipe"),
]
