#!/usr/bin/env python3
"""Times whole runs of fuzzybrake against the floor program, side by side.

    run_bench.py --program build-bench/fuzzybrake --floor build-bench/bench/floor_writer \
                 --launcher build-bench/bench/run_measured [--pairs 31]

Both run with the input 20, 700, 4 and a word, in a temporary folder, with
standard output to /dev/null; runs alternate, program then floor. Reports the
median, minimum and maximum of the ratio program/floor over the pairs, and
the peak resident memory of each.
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import make_floor_script  # noqa: E402

TYPED = b"20\n700\n4\nw\n"


def timed_run(launcher, command, folder, input_path):
    """Wall time in seconds and peak resident memory in KiB of one run, as the
    small launcher measures them: a child forked from Python would count
    Python's own pages in its peak."""
    done = subprocess.run([launcher, input_path] + command, cwd=folder, stdout=subprocess.PIPE, check=True)
    nanoseconds, peak_kib, status = (int(field) for field in done.stdout.split())
    if status != 0:
        sys.exit("%s failed with status %d" % (command[0], status))
    return nanoseconds / 1e9, peak_kib


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True)
    parser.add_argument("--floor", required=True)
    parser.add_argument("--launcher", required=True)
    parser.add_argument("--pairs", type=int, default=31)
    parser.add_argument("--warmup", type=int, default=3)
    arguments = parser.parse_args()
    launcher = os.path.abspath(arguments.launcher)
    if arguments.pairs < 15:
        print("fewer than 15 pairs: a check that the benchmark runs, not a figure to report")

    with tempfile.TemporaryDirectory(prefix="fuzzybrake-bench-") as work:
        input_path = os.path.join(work, "typed.txt")
        with open(input_path, "wb") as f:
            f.write(TYPED)
        script = os.path.join(work, "floor.script")
        make_floor_script.main(script)
        program_folder = os.path.join(work, "program")
        floor_folder = os.path.join(work, "floor")
        os.mkdir(program_folder)
        os.mkdir(floor_folder)
        program = [os.path.abspath(arguments.program)]
        floor = [os.path.abspath(arguments.floor), script]

        # The floor must leave exactly the files the program leaves.
        timed_run(launcher, program, program_folder, input_path)
        timed_run(launcher, floor, floor_folder, input_path)
        for n in range(1, 9):
            name = "fout%d.txt" % n
            with open(os.path.join(program_folder, name), "rb") as a, open(os.path.join(floor_folder, name), "rb") as b:
                if a.read() != b.read():
                    sys.exit("the floor writes a different %s than the program" % name)

        for _ in range(arguments.warmup):
            timed_run(launcher, program, program_folder, input_path)
            timed_run(launcher, floor, floor_folder, input_path)
        ratios, program_times, floor_times, program_rss, floor_rss = [], [], [], [], []
        for _ in range(arguments.pairs):
            a, a_rss = timed_run(launcher, program, program_folder, input_path)
            b, b_rss = timed_run(launcher, floor, floor_folder, input_path)
            ratios.append(a / b)
            program_times.append(a)
            floor_times.append(b)
            program_rss.append(a_rss)
            floor_rss.append(b_rss)

    median_ratio = statistics.median(ratios)
    print("pairs: %d" % arguments.pairs)
    print("fuzzybrake: median %.2f ms" % (statistics.median(program_times) * 1000))
    print("floor:      median %.2f ms" % (statistics.median(floor_times) * 1000))
    print("ratio fuzzybrake/floor: median %.3f, min %.3f, max %.3f" % (median_ratio, min(ratios), max(ratios)))
    print("peak resident memory: fuzzybrake %d KiB, floor %d KiB, difference %d KiB"
          % (max(program_rss), max(floor_rss), max(program_rss) - max(floor_rss)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
