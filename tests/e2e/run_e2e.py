#!/usr/bin/env python3
"""Runs the built program as a user would, case by case, each in a fresh folder.

    run_e2e.py --program "COMMAND" --line-end lf|crlf [--platform posix|windows]
               [--only TEXT] [--keep] [--jobs N]

COMMAND starts the program (for example "build/fuzzybrake" or
"wine build-windows/fuzzybrake.exe"); the line end is the one the platform
stores. Every case is a test of unittest's, named after the behaviour it
pins down; the cases run side by side in a pool of threads, which pays off
where each start is slow (under wine), and are reported in order. --keep
leaves the folder of a failing case in place and names it.
"""

import argparse
import collections
import concurrent.futures
import contextlib
import errno
import os
import re
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import cases as case_table  # noqa: E402
from cases import golden  # noqa: E402  (the expected outputs, under tests/golden/)

COLUMN_NAMES = case_table.COLUMN_NAMES
TIMEOUT = 120

# The system's text for each failure, as the C runtime of each platform words it.
REASONS = {
    "posix": {name: os.strerror(getattr(errno, name))
              for name in ("ENOSPC", "EACCES", "EBADF", "EPIPE", "EFBIG", "EISDIR", "ENXIO")},
    "windows": {
        "ENOSPC": "No space left on device",
        "EACCES": "Permission denied",
        "EBADF": "Bad file descriptor",
        "EPIPE": "Broken pipe",
    },
}
REASONS["posix"]["DIRECTORY"] = REASONS["posix"]["EISDIR"]
REASONS["windows"]["DIRECTORY"] = "Permission denied"

NO_SETUP = case_table.Setup()


class Skip(Exception):
    pass


class Failure(Exception):
    pass


KEEP_FAILED_FOLDERS = False  # --keep


def remove_folder(folder):
    for root, dirs, _ in os.walk(folder):
        for d in dirs:
            os.chmod(os.path.join(root, d), 0o755)
    shutil.rmtree(folder, ignore_errors=True)


@contextlib.contextmanager
def fresh_folder():
    """A folder of the case's own, removed afterwards whatever the case left in
    it; with --keep, a failing case's folder stays, and its failure names it."""
    folder = tempfile.mkdtemp(prefix="fuzzybrake-e2e-")
    try:
        yield folder
    except Failure as failure:
        if not KEEP_FAILED_FOLDERS:
            remove_folder(folder)
            raise
        raise Failure("%s (its folder is kept: %s)" % (failure, folder)) from None
    except BaseException:
        remove_folder(folder)
        raise
    remove_folder(folder)


@contextlib.contextmanager
def live_process(command, folder, **streams):
    """The program started in `folder` with the given streams, for a case that
    drives it while it runs; killed if it still runs when the block ends, then
    reaped, and its pipes closed."""
    process = subprocess.Popen(command, cwd=folder, **streams)
    try:
        yield process
    finally:
        if process.poll() is None:
            process.kill()
        process.wait()
        for stream in (process.stdin, process.stdout, process.stderr):
            if stream is not None:
                stream.close()


@contextlib.contextmanager
def piped(command):
    yield subprocess.PIPE, command


# How standard input and standard output of one case are connected: records
# of case_table.INPUTS and OUTPUTS, None for plain pipes.
Feed = collections.namedtuple("Feed", "input output")


def first_difference(name, actual, expected):
    """Where a column file first parts from its golden column, with both values."""
    actual_lines, expected_lines = actual.split(b"\n"), expected.split(b"\n")
    for number, (have, want) in enumerate(zip(actual_lines, expected_lines), start=1):
        if have != want:
            return "%s line %d: %r, expected %r" % (name, number, have, want)
    return "%s: %d lines, expected %d" % (name, len(actual_lines) - 1, len(expected_lines) - 1)


class Runner:
    def __init__(self, command, line_end, platform):
        self.command = command
        self.line_end = line_end
        self.platform = platform
        self.expected_files = golden.column_files(line_end)

    # -- helpers ---------------------------------------------------------------

    def lines(self, lines):
        return b"".join(line.encode("latin-1") + self.line_end for line in lines)

    def check(self, condition, message):
        if not condition:
            raise Failure(message)

    def check_complete_files(self, folder, except_names=()):
        for name, expected in zip(COLUMN_NAMES, self.expected_files):
            if name in except_names:
                continue
            path = os.path.join(folder, name)
            self.check(os.path.isfile(path), "%s is missing" % name)
            with open(path, "rb") as f:
                actual = f.read()
            if actual != expected:
                raise Failure(first_difference(name, actual, expected))

    def check_empty_files(self, folder, moment):
        for name in COLUMN_NAMES:
            path = os.path.join(folder, name)
            self.check(os.path.isfile(path), "%s missing %s" % (name, moment))
            self.check(os.path.getsize(path) == 0, "%s not empty %s" % (name, moment))

    def only_posix(self):
        if self.platform != "posix":
            raise Skip("needs POSIX facilities")

    def only_posix_unsanitized(self, why_not_sanitized):
        """For a measure of the program's own memory: POSIX only, and not under
        the sanitizers, whose runtimes need far more."""
        self.only_posix()
        if os.environ.get("FUZZYBRAKE_SANITIZED"):
            raise Skip(why_not_sanitized)

    def wrapped(self, command, setup, folder):
        """The command under the limits and the user that the setup asks for."""
        if setup.limits:
            command = ["prlimit"] + list(setup.limits) + ["--"] + command
        if not setup.unprivileged or os.geteuid() != 0:
            return command
        setpriv = shutil.which("setpriv")
        if setpriv is None:
            raise Skip("running as root and setpriv is missing, so write protection cannot fail")
        # The unprivileged user may not reach the build folder: run a copy.
        program = os.path.join(folder, "program")
        shutil.copy(self.command[-1], program)
        os.chmod(program, 0o755)
        os.chmod(folder, 0o777)
        command = command[:-1] + [program]
        return [setpriv, "--reuid=nobody", "--regid=nogroup", "--clear-groups"] + command

    def run_program(self, command, folder, case, feed):
        """Runs the program once; gives its stdout, stderr and exit status."""
        connect = feed.output.connect if feed.output else piped
        with connect(command) as (stdout, command):
            if feed.input is None:
                done = subprocess.run(command, input=case.stdin, stdout=stdout, stderr=subprocess.PIPE,
                                      cwd=folder, timeout=TIMEOUT)
                return done.stdout, done.stderr, done.returncode
            descriptor, feed_input = feed.input.start(folder, case.stdin)
            with live_process(command, folder, stdin=descriptor, stdout=stdout, stderr=subprocess.PIPE) as process:
                os.close(descriptor)
                fault = feed_input(process)
                self.check(fault is None, fault)
                out, err = process.communicate(timeout=TIMEOUT)
                return out, err, process.returncode

    # -- the table -------------------------------------------------------------

    def run_case(self, case):
        setup = case_table.SETUPS[case.setup] if case.setup else NO_SETUP
        feed = Feed(case_table.INPUTS[case.input] if case.input else None,
                    case_table.OUTPUTS[case.output] if case.output else None)
        needs = [setup.needs, feed.output.needs if feed.output else ""]
        if setup.posix_only or any(part and part.posix_only for part in feed):
            self.only_posix()
        for path in needs:
            if path and not os.path.exists(path):
                raise Skip("no %s here" % path)
        with fresh_folder() as folder:
            try:
                setup.prepare(folder)
            except case_table.CannotPrepare as reason:
                raise Skip(str(reason))
            try:
                self.run_and_check(case, setup, feed, folder)
            finally:
                setup.clean_up(folder)

    def run_and_check(self, case, setup, feed, folder):
        command = self.wrapped(self.command, setup, folder)
        stdout, stderr, status = self.run_program(command, folder, case, feed)
        if feed.output is None:
            self.check(stdout == self.lines(case.stdout),
                       "stdout %r, expected %r" % (stdout, self.lines(case.stdout)))
        if case.stderr_pattern is None:
            expected_stderr = self.lines(line.format(**REASONS[self.platform]) for line in case.stderr)
            self.check(stderr == expected_stderr, "stderr %r, expected %r" % (stderr, expected_stderr))
        else:
            reasons = {name: re.escape(text) for name, text in REASONS[self.platform].items()}
            line = re.compile(case.stderr_pattern.format(**reasons) + re.escape(self.line_end.decode()))
            reported = stderr.decode("latin-1").splitlines(keepends=True)
            self.check(reported and all(line.fullmatch(text) for text in reported),
                       "stderr %r, expected lines like %r" % (stderr, case.stderr_pattern))
        self.check(status == case.status, "exit status %d, expected %d" % (status, case.status))
        self.check_complete_files(folder, dict(setup.own_checks))
        for name, check in setup.own_checks:
            fault = check(folder, name, self.expected_files[COLUMN_NAMES.index(name)])
            self.check(fault is None, fault)

    # -- behaviours that need the program driven live ----------------------------

    def read_line(self, process, moment):
        """One line of the program's output, as soon as it is written."""
        data = b""
        deadline = time.monotonic() + TIMEOUT
        while not data.endswith(self.line_end):
            self.check(time.monotonic() < deadline, "no line %s" % moment)
            byte = process.stdout.read(1)
            self.check(byte != b"", "output ended %s" % moment)
            data += byte
        return data

    def files_empty_while_waiting(self):
        with fresh_folder() as folder:
            case_table.stale_files(folder)
            with live_process(self.command, folder, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, bufsize=0) as process:
                for prompt, answer in zip(case_table.PROMPTS, [b"20\n", b"700\n", b"4\n"]):
                    line = self.read_line(process, "at a prompt")
                    self.check(line == self.lines([prompt]), "prompt %r" % line)
                    self.check_empty_files(folder, "at the prompt %r" % prompt)
                    process.stdin.write(b"\n\n" + answer)
                line = self.read_line(process, "after the query")
                self.check(line == self.lines(["Total_Mui = 1"]), "result %r" % line)
                # Empty lines do not end the pause: once it has taken them,
                # the program reads on, and takes the word written after them.
                process.stdin.write(b"\n\n  \n")
                self.check(case_table.wait_for(lambda: case_table.unread_bytes(process.stdin.fileno()) == 0
                                               or process.poll() is not None),
                           "the empty lines were never read")
                self.check_empty_files(folder, "at the pause")
                try:
                    process.stdin.write(b"word\n")
                    word_taken = True
                except BrokenPipeError:
                    word_taken = False  # it has gone
                self.check(process.wait(TIMEOUT) == 0, "exit status %s" % process.returncode)
                self.check(word_taken and case_table.unread_bytes(process.stdin.fileno()) == 0,
                           "the pause ended on empty lines: the word after them was not read")
                process.stdin.close()
                self.check(process.stderr.read() == b"", "something on the error stream")
                self.check_complete_files(folder)

    def interrupt_while_waiting(self, signal_number, answers):
        """Sends a signal once the program waits after the given answers; the
        run must end by that signal and leave the eight files empty."""
        self.only_posix()
        with fresh_folder() as folder:
            case_table.stale_files(folder)
            # An ignored signal stays ignored across exec (as in a background
            # job): start the program with the default dispositions.
            command = ["env", "--default-signal=INT,TERM"] + self.command
            with live_process(command, folder, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, bufsize=0) as process:
                self.read_line(process, "at the first prompt")
                for answer in answers:
                    process.stdin.write(answer)
                    self.read_line(process, "after %r" % answer)
                self.check(case_table.wait_for(lambda: case_table.waits_for_input(process)),
                           "the program never waited for input")
                self.check(process.poll() is None, "the program did not wait")
                process.send_signal(signal_number)
                self.check(process.wait(TIMEOUT) == -signal_number,
                           "exit status %s after signal %d" % (process.returncode, signal_number))
                self.check_empty_files(folder, "after the signal")

    def peak_memory_kib(self, stdin_chunks):
        """Peak resident memory of one run fed the given chunks through a pipe."""
        with fresh_folder() as folder:
            process = subprocess.Popen(self.command, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL, cwd=folder)

            def feed():
                try:
                    for chunk in stdin_chunks:
                        process.stdin.write(chunk)
                    process.stdin.close()
                except BrokenPipeError:
                    pass

            feeder = threading.Thread(target=feed)
            feeder.start()
            _, status, usage = os.wait4(process.pid, 0)
            process.returncode = os.waitstatus_to_exitcode(status)
            feeder.join()
            self.check(process.returncode == 0, "exit status %d" % process.returncode)
            return usage.ru_maxrss

    def pause_word_memory_stays_flat(self):
        self.only_posix()
        short = self.peak_memory_kib([b"20 700 4 w\n"])
        mebibyte = b"w" * (1 << 20)
        long_word = self.peak_memory_kib([b"20 700 4 "] + [mebibyte] * 256 + [b"\n"])
        # A stored word would add its 256 MiB; the margin only absorbs the
        # sanitizer runtime's own growth, which varies by a few MiB.
        self.check(long_word < short + 16 * 1024,
                   "peak memory %d KiB with a 256 MiB pause word, %d KiB with a short one" % (long_word, short))

    def storage_that_cannot_be_obtained(self):
        """Every address-space limit under which the program starts ends in the
        storage diagnostic or in a normal run, never in an abort: a sweep in
        16 KiB steps from where the loader gives up to past where runs succeed.
        Below the smallest limit at which the program starts, the loader may
        die before the program's first instruction (glibc 2.41's, of SIGSEGV):
        that is not the program's to report, and the loader's own trace tells
        it apart from a program that dies."""
        self.only_posix_unsanitized("sanitizers reserve more address space than any limit that lets the program fail")
        step = 16 << 10
        low, high = 1 << 20, 256 << 20  # the program does not start under low; it does under high
        self.check(self.run_with_limit(high) == "ran", "no run under an address-space limit of %d" % high)
        while high - low > step:
            middle = (low + high) // 2
            if self.run_with_limit(middle) == "did not start":
                low = middle
            else:
                high = middle
        seen = collections.Counter()
        limit, runs_in_a_row = low - 4 * step, 0
        while runs_in_a_row < 16:
            self.check(limit < high + (8 << 20), "no run up to an address-space limit of %d" % limit)
            outcome = self.run_with_limit(limit)
            # Once the program has started under some limit, it starts under every larger one.
            self.check(outcome != "did not start" or not seen, "under an address-space limit of %d KiB the "
                       "program did not start, under a smaller one it did: %s" % (limit >> 10, dict(seen)))
            if outcome != "did not start":
                seen[outcome] += 1
            runs_in_a_row = runs_in_a_row + 1 if outcome == "ran" else 0
            limit += step
        self.check(seen["storage"] > 0, "the sweep never met the storage diagnostic: %s" % dict(seen))

    def run_limited(self, limits, empty_environment=False, ask_loader=False):
        """One run of the query under prlimit's `limits` in a fresh folder:
        (outcome, run, the folder's files with their sizes), the outcome "did
        not start" where the process died before it wrote anything, "ran" for
        a complete run, else None. A death before anything is written is the
        loader's own status, 127 ("error while loading shared libraries",
        "cannot allocate TLS data"), which the program never gives, or a
        signal. With `ask_loader` a signal counts only where the loader's
        trace shows it never handed control to the program: under a memory
        limit the program's own abort would look the same. Under a stack
        limit the C runtime dies for want of stack before main, as the loader
        does, and neither is the program's to report."""
        with fresh_folder() as folder:
            done = subprocess.run(self.limited_command(limits, empty_environment), input=b"20 700 4 w\n",
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE, cwd=folder, timeout=TIMEOUT)
            listing = ["%s (%d bytes)" % (name, os.path.getsize(os.path.join(folder, name)))
                       for name in sorted(os.listdir(folder))]
            nothing_written = done.stdout == b"" and listing == []
            died = done.returncode == 127 or (done.returncode < 0 and not (
                ask_loader and self.loader_hands_over(limits, empty_environment)))
            if nothing_written and died:
                return "did not start", done, listing
            if done.returncode == 0 and done.stderr == b"" and done.stdout == self.lines(case_table.result(20, 700, 4)):
                self.check_complete_files(folder)
                return "ran", done, listing
            return None, done, listing

    def limited_command(self, limits, empty_environment, traced=False):
        """The program under prlimit's `limits`, in an empty environment
        (the stack holds it) or the runner's, with the loader's trace on."""
        trace = ["LD_DEBUG=libs"] if traced else []
        start = ["env", "-i"] + trace if empty_environment else (["env"] + trace if traced else [])
        return start + ["prlimit"] + limits + ["--"] + self.command

    def run_with_limit(self, limit):
        """How one run under the address-space limit ended: "did not start",
        "storage" or "ran"; anything else fails the check."""
        outcome, done, listing = self.run_limited(["--as=%d" % limit], ask_loader=True)
        if outcome is not None:
            return outcome
        storage = self.lines(["fuzzybrake: cannot obtain storage for the rule tables: out of memory"])
        if done.returncode == 1 and done.stderr == storage and done.stdout == b"" and listing == []:
            return "storage"
        raise Failure("under an address-space limit of %d KiB: exit status %d, stderr %r, stdout %r, files %s"
                      % (limit >> 10, done.returncode, done.stderr[:200], done.stdout[:200], listing))

    def loader_hands_over(self, limits, empty_environment):
        """Whether, under the same limits, the loader hands control to the
        program (glibc's loader says so in its trace, before the program's
        first instruction); the trace needs no memory of the loader's."""
        with fresh_folder() as folder:
            done = subprocess.run(self.limited_command(limits, empty_environment, traced=True),
                                  input=b"20 700 4 w\n", stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                  cwd=folder, timeout=TIMEOUT)
            return b"transferring control: " + os.fsencode(self.command[-1]) + b"\n" in done.stderr

    def stack_limits(self):
        """Every stack limit under which the program starts ends in a complete
        run: a sweep in 1 KiB steps from below where anything shows (a prompt
        or a file) until 16 complete runs in a row. Where the process starts
        varies from run to run with the stack's random placement, so a limit
        may let one run start and the next not. The environment is emptied,
        since it lives on the stack too."""
        self.only_posix_unsanitized("the sanitizer runtimes need far more stack than the program")
        step = 1 << 10
        limit, runs_in_a_row = 4 * step, 0
        while runs_in_a_row < 16:
            self.check(limit <= 256 * step, "no complete run up to a stack limit of %d KiB" % (limit >> 10))
            outcome = self.run_with_stack_limit(limit)
            if outcome not in ("ran", "did not start"):
                raise Failure("under a stack limit of %d KiB: %s" % (limit >> 10, outcome))
            runs_in_a_row = runs_in_a_row + 1 if outcome == "ran" else 0
            limit += step

    def run_with_stack_limit(self, limit):
        """"ran", "did not start", or what went wrong."""
        outcome, done, listing = self.run_limited(["--stack=%d" % limit], empty_environment=True)
        if outcome is not None:
            return outcome
        return "exit status %d, stderr %r, stdout %r, files %s" % (
            done.returncode, done.stderr[:200], done.stdout[:200], listing)

    # -- the checks ------------------------------------------------------------

    def checks(self):
        """(name, action) for every check, in the order they are reported."""
        checks = [(case.name, lambda case=case: self.run_case(case)) for case in case_table.CASES]
        checks += [
            ("the column files are empty while the program waits", self.files_empty_while_waiting),
            ("memory stays flat however long the pause word", self.pause_word_memory_stays_flat),
            ("storage that cannot be obtained is reported before any file", self.storage_that_cannot_be_obtained),
            ("every stack limit at which the program starts ends in a complete run", self.stack_limits),
        ]
        waits = [("at the speed prompt", []), ("at the distance prompt", [b"20\n"]),
                 ("at the brake prompt", [b"20\n", b"700\n"]), ("at the pause", [b"20\n", b"700\n", b"4\n"])]
        for signal_name, signal_number in (("SIGINT", signal.SIGINT), ("SIGTERM", signal.SIGTERM)):
            for where, answers in waits:
                checks.append(("%s %s leaves the files empty" % (signal_name, where),
                               lambda n=signal_number, a=answers: self.interrupt_while_waiting(n, a)))
        return checks


def attempt(action):
    """Runs one check in a worker thread; gives its verdict for the test to report."""
    try:
        action()
    except Skip as reason:
        return "skip", str(reason)
    except (Failure, subprocess.TimeoutExpired) as problem:
        return "fail", str(problem)
    return "pass", None


class EndToEnd(unittest.TestCase):
    """One test per check, named after it; make_tests fills the class in."""

    checks = []  # (name, action), set by main
    jobs = 1
    outcomes = {}

    @classmethod
    def setUpClass(cls):
        # Expected values that the rule base no longer gives would fail every
        # case with the same line: say it once, before any case runs.
        stale = golden.check()
        if stale:
            raise AssertionError("\n".join(["the golden files are not what the rule base gives:"] + stale +
                                            ["tests/oracle/golden.py --update writes them anew; read the diff"]))
        # Cases are independent, each in its own folder: run them side by side.
        with concurrent.futures.ThreadPoolExecutor(max_workers=cls.jobs) as pool:
            verdicts = pool.map(attempt, (action for _, action in cls.checks))
            cls.outcomes = dict(zip((name for name, _ in cls.checks), verdicts))


def make_tests(names):
    for number, name in enumerate(names):
        def test(self, name=name):
            verdict, detail = self.outcomes[name]
            if verdict == "skip":
                self.skipTest(detail)
            if verdict == "fail":
                self.fail(detail)
        test.__doc__ = name
        slug = re.sub(r"[^a-z0-9]+", "_", name.lower()).strip("_")
        setattr(EndToEnd, "test_%02d_%s" % (number, slug), test)


def main():
    global KEEP_FAILED_FOLDERS
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True, help="the command that starts the program")
    parser.add_argument("--line-end", choices=["lf", "crlf"], required=True)
    parser.add_argument("--platform", choices=["posix", "windows"], default="posix")
    parser.add_argument("--jobs", type=int, default=4, help="cases run side by side")
    parser.add_argument("--only", default="", help="run only the checks whose name contains this text")
    parser.add_argument("--keep", action="store_true", help="keep the folder of a failing case, and name it")
    arguments = parser.parse_args()
    KEEP_FAILED_FOLDERS = arguments.keep
    command = shlex.split(arguments.program)
    command[-1] = os.path.abspath(command[-1])
    line_end = b"\r\n" if arguments.line_end == "crlf" else b"\n"
    runner = Runner(command, line_end, arguments.platform)
    checks = [(name, action) for name, action in runner.checks() if arguments.only in name]
    make_tests([name for name, _ in checks])
    EndToEnd.checks, EndToEnd.jobs = checks, max(1, arguments.jobs)
    suite = unittest.defaultTestLoader.loadTestsFromTestCase(EndToEnd)
    result = unittest.TextTestRunner(verbosity=2, stream=sys.stdout).run(suite)
    return 0 if result.wasSuccessful() and result.testsRun > 0 else 1


if __name__ == "__main__":
    sys.exit(main())
